#include "kcoord/batch/row_converter.hpp"

#include <algorithm>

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

// The panel's selections are the plan's to set (crs::BatchConverter).
RowConverter::RowConverter(const ColumnBinding& binding, const crs::ConversionPlan& plan)
    : RowConverter(binding, CoordinateSystem{}, CoordinateSystem{}) {
  proj_ = std::make_unique<crs::BatchConverter>(plan);
}

std::string RowConverter::FieldCountError(std::size_t fields) const {
  return "the row has " + std::to_string(fields) + " fields, the header " + std::to_string(binding_.header_fields);
}

std::string RowConverter::ErrorCell(const conversion::ConversionFailure& failure) const {
  if (!failure.field) return failure.Describe();
  return binding_.ColumnOf(*failure.field) + ": " + failure.Reason();
}

void RowConverter::WriteRow(const CsvRecords& records, std::size_t record, std::size_t fields,
                            const std::string& error, TextBuffer& out) const {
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
}

bool RowConverter::TypeFields(const CsvRecords& records, std::size_t record, std::size_t fields) {
  if (fields != binding_.header_fields) return false;
  // Only the boxes a column feeds are typed; the others are not cleared but
  // keep what the rows before left in them. That gives a fresh panel's
  // result only because of what cmdtrans_Click() promises (pipeline.hpp):
  // of the input boxes it changes only empty ones, into "0", and the echo
  // boxes of a geographic input, which it writes and never reads. So a
  // box no column feeds holds "" or "0", which read alike, whatever row,
  // failed or short, came before. The input stage of a plan
  // (crs::BatchConverter::Add) promises the same.
  for (const Input& input : inputs_) SetBoxText(*input.box, records.Field(record, input.column));
  return true;
}

std::string RowConverter::ConvertFields(const CsvRecords& records, std::size_t record, std::size_t fields,
                                        std::vector<EngineMessage>& messages) {
  sink_.line = records.Line(record);
  sink_.messages = &messages;
  if (!TypeFields(records, record, fields)) return FieldCountError(fields);
  const auto failure = conversion::cmdtrans_Click(panel_, platform_);
  if (!failure) return {};
  return ErrorCell(*failure);
}

std::string RowConverter::AddThroughProj(const CsvRecords& records, std::size_t record, std::size_t fields) {
  sink_.line = records.Line(record);
  if (!TypeFields(records, record, fields)) return FieldCountError(fields);
  const auto failure = proj_->Add(panel_, platform_);
  if (!failure) return {};
  return ErrorCell(*failure);
}

std::string RowConverter::Convert(const CsvRecords& records, std::size_t record,
                                  std::vector<EngineMessage>& messages) {
  if (!proj_) return ConvertFields(records, record, records.FieldCount(record), messages);
  sink_.messages = &messages;
  proj_->Clear();
  converted_outside_area_ = false;
  std::string error = AddThroughProj(records, record, records.FieldCount(record));
  if (!error.empty()) return error;
  proj_->Transform();
  error = proj_->Write(0, panel_, platform_);
  converted_outside_area_ = error.empty() && proj_->OutsideArea(0);
  return error;
}

std::uint64_t RowConverter::ConvertRecordsThroughProj(const CsvRecords& records, TextBuffer& out,
                                                      std::vector<EngineMessage>& messages,
                                                      std::vector<std::uint64_t>& outside_area_lines) {
  const std::size_t count = records.size();
  const std::size_t first_message = messages.size();
  sink_.messages = &messages;
  proj_->Clear();
  row_errors_.resize(count);
  for (std::size_t record = 0; record < count; ++record) {
    row_errors_[record] = AddThroughProj(records, record, records.FieldCount(record));
  }
  proj_->Transform();
  std::uint64_t failed = 0;
  std::size_t point = 0;
  for (std::size_t record = 0; record < count; ++record) {
    std::string& error = row_errors_[record];
    if (error.empty()) {
      sink_.line = records.Line(record);
      error = proj_->Write(point, panel_, platform_);
      if (error.empty() && proj_->OutsideArea(point)) outside_area_lines.push_back(records.Line(record));
      ++point;
    }
    WriteRow(records, record, records.FieldCount(record), error, out);
    failed += error.empty() ? 0 : 1;
  }
  // The input stage's messages of every row came before the output stage's.
  std::stable_sort(messages.begin() + static_cast<std::ptrdiff_t>(first_message), messages.end(),
                   [](const EngineMessage& a, const EngineMessage& b) { return a.line < b.line; });
  return failed;
}

bool RowConverter::ConvertRecord(const CsvRecords& records, std::size_t record, TextBuffer& out,
                                 std::vector<EngineMessage>& messages) {
  const std::size_t fields = records.FieldCount(record);
  const std::string error = ConvertFields(records, record, fields, messages);
  WriteRow(records, record, fields, error, out);
  return error.empty();
}

}  // namespace batch
