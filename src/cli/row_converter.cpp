/*
 * Turns CSV records into output rows by way of one calculator panel that is reused for every
 * record. The constructor sets the selections and looks up the boxes once; its pointers lead into
 * this object's own panel_, so they hold only while the object stays in place. Convert reports by
 * its returned text, empty on success, and ConvertRecord builds the row from that.
 */
#include "cli/row_converter.hpp"

#include "cli/csv_writer.hpp"

namespace cli {

RowConverter::RowConverter(const ColumnBinding& binding, CoordinateSystem from, CoordinateSystem to)
    : binding_(binding), platform_{".", sink_} {
  panel_.cboEllips = {from.ellipsoid, to.ellipsoid};
  panel_.cboSystem = {from.system, to.system};
  for (std::size_t i = 0; i < kInputBoxes.size(); ++i) input_boxes_[i] = &conversion::FieldText(panel_, kInputBoxes[i]);
  for (const BoundColumn& bound : binding_.inputs) {
    inputs_.push_back({bound.column, &conversion::FieldText(panel_, bound.input.box)});
  }
  for (std::size_t i = 0; i < kOutputColumns.size(); ++i) {
    output_boxes_[i] = &conversion::FieldText(panel_, kOutputColumns[i].box);
  }
  cells_.resize(binding_.copied_columns.size() + kOutputColumns.size() + 1);
}

std::string RowConverter::Convert(const CsvRecords& records, std::size_t record,
                                  std::vector<EngineMessage>& messages) {
  sink_.line = records.Line(record);
  sink_.messages = &messages;
  const std::size_t fields = records.FieldCount(record);
  // Bound columns are positions in the header, so the count is checked before a field is read:
  // under a header of 5, a row of 4 has no field 4.
  if (fields != binding_.header_fields) {
    return "the row has " + std::to_string(fields) + " fields, the header " +
           std::to_string(binding_.header_fields);
  }
  for (std::string* box : input_boxes_) box->clear();
  for (const Input& input : inputs_) input.box->assign(records.Field(record, input.column));
  const auto failure = conversion::cmdtrans_Click(panel_, platform_);
  if (!failure) return {};
  if (!failure->field) return failure->Describe();
  return binding_.ColumnOf(*failure->field) + ": " + failure->Reason();
}

bool RowConverter::ConvertRecord(const CsvRecords& records, std::size_t record, std::string& out,
                                 std::vector<EngineMessage>& messages) {
  const std::string error = Convert(records, record, messages);

  const std::size_t fields = records.FieldCount(record);
  auto cell = cells_.begin();
  for (const std::size_t column : binding_.copied_columns) {
    *cell++ = column < fields ? records.Field(record, column) : std::string_view();
  }
  // After a wrong field count the panel still holds the previous row's result, so a failed row
  // gets blanks here.
  for (const std::string* box : output_boxes_) *cell++ = error.empty() ? std::string_view(*box) : std::string_view();
  *cell = error;
  AppendCsvRecord(out, cells_);
  return error.empty();
}

}  // namespace cli
