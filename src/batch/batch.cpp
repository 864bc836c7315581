#include "kcoord/batch/batch.hpp"

namespace kcoord::batch {

bool FillBatch(CsvReader& reader, Batch& batch) {
  batch.records.clear();
  reader.ReadRecords(batch.records, Batch::kMaxRows, Batch::kMaxInputBytes);
  batch.input_bytes = reader.bytes_read();
  return !batch.records.empty();
}

// The plain form parses the rows while holding the reader; csv_reader.hpp's
// TakeRecords() gives the gain of taking them unparsed.
bool TakeBatchRows(CsvReader& reader, RawRecords& rows, Batch& batch) {
#if defined(KCOORD_PLAIN_TAKE_AND_PARSE)
  rows.records = FillBatch(reader, batch) ? batch.records.size() : 0;
  return rows.records > 0;
#endif
  reader.TakeRecords(rows, Batch::kMaxRows, Batch::kMaxInputBytes);
  batch.input_bytes = reader.bytes_read();
  return rows.records > 0;
}

void ParseBatchRows(const RawRecords& rows, Batch& batch) {
#if defined(KCOORD_PLAIN_TAKE_AND_PARSE)
  return;
#endif
  batch.records.clear();
  CsvReader::ParseRecords(rows, batch.records);
}

void ConvertBatch(RowConverter& converter, Batch& batch) {
  batch.output.clear();
  batch.messages.clear();
  batch.failed_rows = 0;
  batch.outside_area_lines.clear();
  if (converter.through_proj()) {
    batch.failed_rows =
        converter.ConvertRecordsThroughProj(batch.records, batch.output, batch.messages, batch.outside_area_lines);
    return;
  }
  batch.failed_rows =
      converter.ConvertRecords(batch.records, batch.output, batch.messages, batch.outside_area_lines);
}

}  // namespace kcoord::batch
