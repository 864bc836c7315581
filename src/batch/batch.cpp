#include "kcoord/batch/batch.hpp"

namespace batch {

bool FillBatch(CsvReader& reader, Batch& batch) {
  batch.records.clear();
  reader.ReadRecords(batch.records, Batch::kMaxRows, Batch::kMaxInputBytes);
  batch.input_bytes = reader.bytes_read();
  return !batch.records.empty();
}

bool TakeBatchRows(CsvReader& reader, RawRecords& rows, Batch& batch) {
  reader.TakeRecords(rows, Batch::kMaxRows, Batch::kMaxInputBytes);
  batch.input_bytes = reader.bytes_read();
  return rows.records > 0;
}

void ParseBatchRows(const RawRecords& rows, Batch& batch) {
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
  for (std::size_t record = 0; record < batch.records.size(); ++record) {
    if (!converter.ConvertRecord(batch.records, record, batch.output, batch.messages)) {
      ++batch.failed_rows;
    } else if (converter.converted_outside_area()) {
      batch.outside_area_lines.push_back(batch.records.Line(record));
    }
  }
}

}  // namespace batch
