#include "kcoord/batch/batch.hpp"

namespace kcoord::batch {

bool FillBatch(csv::CsvReader& reader, Batch& batch) {
  batch.records.clear();
  reader.ReadRecords(batch.records, Batch::kMaxRows, Batch::kMaxInputBytes);
  batch.input_bytes = reader.bytes_read();
  return !batch.records.empty();
}

// The plain form parses the rows while holding the reader; csv_reader.hpp's
// TakeRecords() gives the gain of taking them unparsed.
bool TakeBatchRows(csv::CsvReader& reader, csv::RawRecords& rows, Batch& batch) {
#if defined(KCOORD_PLAIN_TAKE_AND_PARSE)
  rows.records = FillBatch(reader, batch) ? batch.records.size() : 0;
  return rows.records > 0;
#endif
  reader.TakeRecords(rows, Batch::kMaxRows, Batch::kMaxInputBytes);
  batch.input_bytes = reader.bytes_read();
  return rows.records > 0;
}

void ParseBatchRows(const csv::RawRecords& rows, Batch& batch) {
#if defined(KCOORD_PLAIN_TAKE_AND_PARSE)
  return;
#endif
  batch.records.clear();
  csv::CsvReader::ParseRecords(rows, batch.records);
}

void ConvertBatch(RowConverter& converter, Batch& batch) {
  batch.output.clear();
  batch.messages.clear();
  batch.failed_rows = 0;
  batch.lines.Clear();
  batch.failed_rows = converter.ConvertRecords(batch.records, batch.output, batch.messages, batch.lines);
}

}  // namespace kcoord::batch
