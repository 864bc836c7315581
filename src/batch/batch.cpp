/*
 * Moves rows through a reusable Batch. FillBatch reads parsed records in one step, while
 * TakeBatchRows takes raw rows that ParseBatchRows turns into records later; ConvertBatch then
 * works on the records from either path.
 */
#include "kcoord/batch/batch.hpp"

namespace kcoord::batch {

bool FillBatch(csv::CsvReader& reader, Batch& batch) {
  batch.records.clear();
  reader.ReadRecords(batch.records, Batch::kMaxRows, Batch::kMaxInputBytes);
  batch.input_bytes = reader.bytes_read();
  return !batch.records.empty();
}

bool TakeBatchRows(csv::CsvReader& reader, csv::RawRecords& rows, Batch& batch) {
  reader.TakeRecords(rows, Batch::kMaxRows, Batch::kMaxInputBytes);
  batch.input_bytes = reader.bytes_read();
  return rows.records > 0;
}

void ParseBatchRows(const csv::RawRecords& rows, Batch& batch) {
  batch.records.clear();
  csv::CsvReader::ParseRecords(rows, batch.records);
}

void ConvertBatch(RowConverter& converter, Batch& batch) {
  // Results of the batch's previous use go first, while the records stay as input.
  batch.output.clear();
  batch.messages.clear();
  batch.failed_rows = 0;
  batch.lines.Clear();
  batch.failed_rows = converter.ConvertRecords(batch.records, batch.output, batch.messages, batch.lines);
}

}  // namespace kcoord::batch
