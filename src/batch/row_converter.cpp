#include "kcoord/batch/row_converter.hpp"

#include "kcoord/batch/csv_writer.hpp"

namespace batch {
namespace {

// Types `text` into `box`. A short text into a box that holds at least as
// many bytes (the common case: the cell before was as long) is copied and
// the box cut to it, without a call into the library.
void SetBoxText(std::string& box, std::string_view text) {
  const std::size_t size = text.size();
  if (size <= 16 && size <= box.size()) {
    CopyShortText(box.data(), text.data(), size);
    box.erase(size);
  } else {
    box.assign(text);
  }
}

}  // namespace

RowConverter::RowConverter(const ColumnBinding& binding, CoordinateSystem from, CoordinateSystem to)
    : binding_(binding), platform_{".", sink_} {
  panel_.cboEllips = {from.ellipsoid, to.ellipsoid};
  panel_.cboSystem = {from.system, to.system};
  for (const BoundColumn& bound : binding_.inputs) {
    inputs_.push_back({bound.column, &conversion::FieldText(panel_, bound.input.box)});
  }
  for (std::size_t i = 0; i < kOutputColumns.size(); ++i) {
    output_boxes_[i] = &conversion::FieldText(panel_, kOutputColumns[i].box);
  }
  output_fields_ = binding_.output_fields();
}

std::string RowConverter::FieldCountError(std::size_t fields) const {
  return "the row has " + std::to_string(fields) + " fields, the header " + std::to_string(binding_.header_fields);
}

std::string RowConverter::ErrorCell(const conversion::ConversionFailure& failure) const {
  if (!failure.field) return failure.Describe();
  return binding_.ColumnOf(*failure.field) + ": " + failure.Reason();
}

std::string RowConverter::ConvertFields(const CsvRecords& records, std::size_t record, std::size_t fields,
                                        std::vector<EngineMessage>& messages) {
  sink_.line = records.Line(record);
  sink_.messages = &messages;
  if (fields != binding_.header_fields) return FieldCountError(fields);
  // Only the boxes a column feeds are typed; the others are not cleared but
  // keep what the rows before left in them. That gives a fresh panel's
  // result only because of what cmdtrans_Click() promises (pipeline.hpp):
  // of the input boxes it changes only empty ones, into "0", and the echo
  // boxes of a geographic input, which it writes and never reads. So a
  // box no column feeds holds "" or "0", which read alike, whatever row,
  // failed or short, came before.
  for (const Input& input : inputs_) SetBoxText(*input.box, records.Field(record, input.column));
  const auto failure = conversion::cmdtrans_Click(panel_, platform_);
  if (!failure) return {};
  return ErrorCell(*failure);
}

std::string RowConverter::Convert(const CsvRecords& records, std::size_t record,
                                  std::vector<EngineMessage>& messages) {
  return ConvertFields(records, record, records.FieldCount(record), messages);
}

bool RowConverter::ConvertRecord(const CsvRecords& records, std::size_t record, TextBuffer& out,
                                 std::vector<EngineMessage>& messages) {
  const std::size_t fields = records.FieldCount(record);
  const std::string error = ConvertFields(records, record, fields, messages);

  CsvCursor at = BeginCsvRecord(out, output_fields_);
  for (const std::size_t column : binding_.copied_columns) {
    WriteCsvField(out, at, column < fields ? records.Field(record, column) : std::string_view(), kFieldSeparator);
  }
  if (error.empty()) {
    WriteCsvFields(out, at, output_boxes_);
    *at.to++ = kRecordEnd;
  } else {
    for (std::size_t i = 0; i < output_boxes_.size(); ++i) *at.to++ = kFieldSeparator;
    WriteCsvField(out, at, error, kRecordEnd);
  }
  out.SetEnd(at.to);
  return error.empty();
}

}  // namespace batch
