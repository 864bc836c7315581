#include "kcoord/batch/row_converter.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "kcoord/batch/csv_writer.hpp"
#include "kcoord/batch/earth_area.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace batch {
namespace {

// Types `text` into `box`. A short text into a box that holds at least as
// many bytes (the common case: the cell before was as long) is copied and
// the box cut to it, without a call into the library.
[[gnu::always_inline]] inline void SetBoxText(std::string& box, std::string_view text) {
  const std::size_t size = text.size();
  if (size <= 16 && size <= box.size()) {
    CopyShortText(box.data(), text.data(), size);
    box.erase(size);
  } else {
    box.assign(text);
  }
}

// The input boxes in the order cmdtrans_Click() reads them (pipeline.hpp):
// the height, the six angle boxes, then y before x.
int ReadingRank(conversion::PanelField box) {
  constexpr std::array<conversion::PanelField, 9> kOrder{
      box::kInputZ,           box::kInputLonDegrees, box::kInputLonMinutes, box::kInputLonSeconds,
      box::kInputLatDegrees,  box::kInputLatMinutes, box::kInputLatSeconds, box::kInputY,
      box::kInputX};
  return static_cast<int>(std::find(kOrder.begin(), kOrder.end(), box) - kOrder.begin());
}

}  // namespace

RowConverter::RowConverter(const ColumnBinding& binding, CoordinateSystem from, CoordinateSystem to,
                           const RowOptions& options)
    : binding_(binding), options_(options), platform_{".", sink_} {
  panel_.cboEllips = {from.ellipsoid, to.ellipsoid};
  panel_.cboSystem = {from.system, to.system};
  for (const BoundColumn& bound : binding_.inputs) {
    Input input{&bound, bound.column, &conversion::FieldText(panel_, bound.input.box), bound.needs_value, std::nullopt};
    if (binding_.angle_texts && bound.input.box == box::kInputLonDegrees) {
      input.angle = Axis::kLongitude;
      input.minutes = &conversion::FieldText(panel_, box::kInputLonMinutes);
      input.seconds = &conversion::FieldText(panel_, box::kInputLonSeconds);
    } else if (binding_.angle_texts && bound.input.box == box::kInputLatDegrees) {
      input.angle = Axis::kLatitude;
      input.minutes = &conversion::FieldText(panel_, box::kInputLatMinutes);
      input.seconds = &conversion::FieldText(panel_, box::kInputLatSeconds);
    }
    inputs_.push_back(input);
  }
  std::stable_sort(inputs_.begin(), inputs_.end(), [](const Input& a, const Input& b) {
    return ReadingRank(a.bound->input.box) < ReadingRank(b.bound->input.box);
  });
  for (std::size_t i = 0; i < kOutputColumns.size(); ++i) {
    output_boxes_[i] = &conversion::FieldText(panel_, kOutputColumns[i].box);
    comma_boxes_[i] = &comma_texts_[i];
  }
  output_lon_ = &conversion::FieldText(panel_, box::kOutputLon);
  output_lat_ = &conversion::FieldText(panel_, box::kOutputLat);
  output_fields_ = binding_.output_fields();
}

// The panel's selections are the plan's to set (crs::BatchConverter).
RowConverter::RowConverter(const ColumnBinding& binding, const crs::ConversionPlan& plan, const RowOptions& options)
    : RowConverter(binding, CoordinateSystem{}, CoordinateSystem{}, options) {
  proj_ = std::make_unique<crs::BatchConverter>(plan);
}

std::string RowConverter::FieldCountError(std::size_t fields) const {
  return "the row has " + std::to_string(fields) + " fields, the header " + std::to_string(binding_.header_fields);
}

std::string RowConverter::EmptyCellError(const Input& input) const { return input.bound->header_name + ": empty"; }

std::string RowConverter::ErrorCell(const conversion::ConversionFailure& failure, const CsvRecords& records,
                                    std::size_t record) const {
  if (!failure.field) return failure.Describe();
  const BoundColumn* bound = binding_.Feeding(*failure.field);
  if (!bound) return failure.Describe();
  // The cell as written, not the box text made of it (a decimal comma made
  // a point, an angle text split).
  conversion::ConversionFailure shown = failure;
  shown.text = records.Field(record, bound->column);
  return bound->header_name + ": " + shown.Reason();
}

bool RowConverter::TypeCell(Input& input, std::string_view cell) {
  if (cell.empty() && input.needs_value && !options_.empty_as_zero) return false;
  if (options_.input_marks == DecimalMarks::kPointOrComma) {
    cell = WithDecimalPoint(cell, options_.input_marks, decimal_point_cell_);
  }
  if (input.angle) {
    if (const auto parts = ReadDmsText(cell, *input.angle, options_.input_marks)) {
      SetBoxText(*input.box, parts->degrees);
      SetBoxText(*input.minutes, parts->minutes);
      SetBoxText(*input.seconds, parts->seconds);
      input.parts_typed = true;
      return true;
    }
    // A plain number leaves them empty. Until an angle text typed them they
    // hold "" or the "0" the pipeline made of it, which read alike.
    if (input.parts_typed) {
      input.minutes->clear();
      input.seconds->clear();
      input.parts_typed = false;
    }
  }
  SetBoxText(*input.box, cell);
  return true;
}

std::string RowConverter::NoPositionError() const {
  if (!(std::fabs(shown_.lat_degrees) <= 90)) {
    return "no position on the earth: latitude " + *output_lat_ + "\u00b0 is beyond \u00b190\u00b0";
  }
  return "no position on the earth: longitude " + *output_lon_ + "\u00b0 is beyond \u00b1" +
         geodesy::NumberText(kMaxLongitudeDegrees, ".") + "\u00b0";
}

void RowConverter::WriteRow(const CsvRecords& records, std::size_t record, std::size_t fields,
                            const std::string& error, TextBuffer& out) {
  const char separator = options_.dialect.separator;
  // One field's room more than the fields, for a record end of two bytes.
  CsvCursor at = BeginCsvRecord(out, output_fields_ + 1);
  for (const std::size_t column : binding_.copied_columns) {
    WriteCsvField(out, at, column < fields ? records.Field(record, column) : std::string_view(), separator,
                  separator);
  }
  if (error.empty()) {
    if (options_.decimal_comma) {
      for (std::size_t i = 0; i < output_boxes_.size(); ++i) {
        comma_texts_[i] = *output_boxes_[i];
        std::replace(comma_texts_[i].begin(), comma_texts_[i].end(), '.', ',');
      }
      WriteCsvFields(out, at, comma_boxes_, separator);
    } else {
      WriteCsvFields(out, at, output_boxes_, separator);
    }
    if (options_.dialect.crlf) *at.to++ = '\r';
    *at.to++ = '\n';
  } else {
    for (std::size_t i = 0; i < output_boxes_.size(); ++i) *at.to++ = separator;
    WriteCsvField(out, at, error, '\n', separator);
    if (options_.dialect.crlf) {
      at.to[-1] = '\r';
      *at.to++ = '\n';
    }
  }
  out.SetEnd(at.to);
}

std::string RowConverter::TypeFields(const CsvRecords& records, std::size_t record, std::size_t fields) {
  if (fields != binding_.header_fields) return FieldCountError(fields);
  if (binding_.error_column) {
    const std::string_view reason = records.Field(record, *binding_.error_column);
    if (!reason.empty()) return std::string(reason);
  }
  // Only the boxes a column feeds are typed; the others are not cleared but
  // keep what the rows before left in them. That gives a fresh panel's
  // result only because of what cmdtrans_Click() promises (pipeline.hpp):
  // of the input boxes it changes only empty ones, into "0", and the echo
  // boxes of a geographic input, which it writes and never reads. So a
  // box no column feeds holds "" or "0", which read alike, whatever row,
  // failed or short, came before. The input stage of a plan
  // (crs::BatchConverter::Add) promises the same.
  for (Input& input : inputs_) {
    if (!TypeCell(input, records.Field(record, input.column))) return EmptyCellError(input);
  }
  return {};
}

std::string RowConverter::ConvertFields(const CsvRecords& records, std::size_t record, std::size_t fields,
                                        std::vector<EngineMessage>& messages) {
  sink_.line = records.Line(record);
  sink_.messages = &messages;
  converted_outside_area_ = false;
  if (std::string error = TypeFields(records, record, fields); !error.empty()) return error;
  const auto failure = conversion::cmdtrans_Click(panel_, platform_, &shown_);
  if (failure) return ErrorCell(*failure, records, record);
  // Most rows lie in the area, which makes them places on the earth too.
  if (!kKoreaArea.Contains(shown_.lon_degrees, shown_.lat_degrees)) {
    if (!IsPositionOnEarth(shown_.lon_degrees, shown_.lat_degrees)) return NoPositionError();
    converted_outside_area_ = true;
  }
  return {};
}

std::string RowConverter::AddThroughProj(const CsvRecords& records, std::size_t record, std::size_t fields) {
  sink_.line = records.Line(record);
  if (std::string error = TypeFields(records, record, fields); !error.empty()) return error;
  const auto failure = proj_->Add(panel_, platform_);
  if (!failure) return {};
  return ErrorCell(*failure, records, record);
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

void RowConverter::WriteConverted(const CsvRecords& records, std::size_t record, const std::string& error,
                                  TextBuffer& out) {
  WriteRow(records, record, records.FieldCount(record), error, out);
}

bool RowConverter::ConvertRecord(const CsvRecords& records, std::size_t record, TextBuffer& out,
                                 std::vector<EngineMessage>& messages) {
  const std::size_t fields = records.FieldCount(record);
  const std::string error = ConvertFields(records, record, fields, messages);
  WriteRow(records, record, fields, error, out);
  return error.empty();
}

}  // namespace batch
