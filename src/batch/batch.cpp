#include "kcoord/batch/batch.hpp"

namespace batch {

bool FillBatch(CsvReader& reader, Batch& batch) {
  batch.records.clear();
  reader.ReadRecords(batch.records, Batch::kMaxRows, Batch::kMaxTextBytes);
  batch.input_bytes = reader.bytes_read();
  return !batch.records.empty();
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

}  // namespace batch
