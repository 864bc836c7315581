#include "kcoord/batch/row_converter.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "kcoord/csv/csv_writer.hpp"
#include "kcoord/batch/earth_area.hpp"
#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::batch {
namespace {

// Types `text` into `box`. A short text into a box that holds at least as
// many bytes (the common case: the cell before was as long) is copied and
// the box cut to it, without a call into the library.
[[gnu::always_inline]] inline void SetBoxText(std::string& box, std::string_view text) {
  const std::size_t size = text.size();
  if (size <= 16 && size <= box.size()) {
    csv::CopyShortText(box.data(), text.data(), size);
    box.erase(size);
  } else {
    box.assign(text);
  }
}

// The position of an input box in the order the input stage reads them.
int ReadingRank(conversion::PanelField box) {
  const auto& order = conversion::kReadingOrder;
  return static_cast<int>(std::find(order.begin(), order.end(), box) - order.begin());
}

// The output cells are the texts ResultTexts gives, in its order.
static_assert([] {
  if (kOutputColumns.size() != conversion::kOutputBoxes.size()) return false;
  for (std::size_t i = 0; i < kOutputColumns.size(); ++i) {
    if (!(kOutputColumns[i].box == conversion::kOutputBoxes[i])) return false;
  }
  return true;
}());

// The messages from `first` on, which came stage by stage for several rows
// (each row's in the order shown), in line order.
void InLineOrder(std::vector<EngineMessage>& messages, std::size_t first) {
  if (messages.size() - first < 2) return;
  std::stable_sort(messages.begin() + static_cast<std::ptrdiff_t>(first), messages.end(),
                   [](const EngineMessage& a, const EngineMessage& b) { return a.line < b.line; });
}

}  // namespace

RowConverter::RowConverter(const ColumnBinding& binding, conversion::CalculatorSystem from, conversion::CalculatorSystem to,
                           const RowOptions& options)
    : binding_(binding), options_(options), platform_{".", sink_} {
  if (const auto invalid = conversion::MakeSelections(from, to, selections_)) {
    throw std::invalid_argument(invalid->Describe());
  }
  conversion::SelectSystems(panel_, from, to);
  const auto box_of = [this](conversion::PanelField box) { return &conversion::FieldText(panel_, box); };
  for (const BoundColumn& bound : binding_.inputs) {
    Input input{.bound = &bound,
                .column = bound.column,
                .box = box_of(bound.input.box),
                .slot = conversion::InputSlot(bound.input.box),
                .needs_value = bound.needs_value};
    const auto angle_of = [&](Axis axis, conversion::PanelField minutes, conversion::PanelField seconds) {
      input.angle = axis;
      input.minutes = box_of(minutes);
      input.seconds = box_of(seconds);
      input.minutes_slot = conversion::InputSlot(minutes);
      input.seconds_slot = conversion::InputSlot(seconds);
    };
    if (binding_.angle_texts && bound.input.box == box::kInputLonDegrees) {
      angle_of(Axis::kLongitude, box::kInputLonMinutes, box::kInputLonSeconds);
    } else if (binding_.angle_texts && bound.input.box == box::kInputLatDegrees) {
      angle_of(Axis::kLatitude, box::kInputLatMinutes, box::kInputLatSeconds);
    }
    inputs_.push_back(std::move(input));
  }
  std::stable_sort(inputs_.begin(), inputs_.end(), [](const Input& a, const Input& b) {
    return ReadingRank(a.bound->input.box) < ReadingRank(b.bound->input.box);
  });
  for (std::size_t i = 0; i < kOutputColumns.size(); ++i) output_boxes_[i] = box_of(kOutputColumns[i].box);
  output_fields_ = binding_.output_fields();
}

// The panel's selections are the plan's to set (crs::BatchConverter).
RowConverter::RowConverter(const ColumnBinding& binding, const crs::ConversionPlan& plan, const RowOptions& options)
    : RowConverter(binding, conversion::CalculatorSystem{}, conversion::CalculatorSystem{}, options) {
  proj_ = std::make_unique<crs::BatchConverter>(plan);
}

std::string RowConverter::FieldCountError(std::size_t fields) const {
  return "the row has " + std::to_string(fields) + " fields, the header " + std::to_string(binding_.header_fields);
}

std::string RowConverter::EmptyCellError(const Input& input) const { return input.bound->header_name + ": empty"; }

std::string RowConverter::ErrorCell(const conversion::ConversionFailure& failure, const csv::CsvRecords& records,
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

std::string RowConverter::NoPositionError(std::string_view lon_text, std::string_view lat_text) const {
  if (!(std::fabs(shown_.lat_degrees) <= 90)) {
    return "no position on the earth: latitude " + std::string(lat_text) + "\u00b0 is beyond \u00b190\u00b0";
  }
  return "no position on the earth: longitude " + std::string(lon_text) + "\u00b0 is beyond \u00b1" +
         numtext::NumberText(kMaxLongitudeDegrees, ".") + "\u00b0";
}

std::string RowConverter::RowError(const csv::CsvRecords& records, std::size_t record, std::size_t fields) const {
  if (fields != binding_.header_fields) return FieldCountError(fields);
  if (binding_.error_column) {
    const std::string_view reason = records.Field(record, *binding_.error_column);
    if (!reason.empty()) return std::string(reason);
  }
  return {};
}

std::optional<RowConverter::CellTexts> RowConverter::TextsOfCell(Input& input, std::string_view cell) {
  if (cell.empty() && input.needs_value && !options_.empty_as_zero) return std::nullopt;
  if (options_.input_marks == DecimalMarks::kPointOrComma) {
    cell = WithDecimalPoint(cell, options_.input_marks, input.point_cell);
  }
  if (input.angle) {
    if (auto parts = ReadDmsText(cell, *input.angle, options_.input_marks)) {
      input.parts = std::move(*parts);
      return CellTexts{input.parts.degrees, true};
    }
  }
  return CellTexts{cell, false};
}

std::string RowConverter::ReadRow(const csv::CsvRecords& records, std::size_t record, std::size_t fields,
                                  conversion::TypedInput& typed) {
  if (std::string error = RowError(records, record, fields); !error.empty()) return error;
  // Only the texts a column feeds are set; the others stay empty, which
  // reads as the "0" an empty box is given. A plain number in an angle's
  // column leaves its minutes and seconds empty.
  for (Input& input : inputs_) {
    const auto cell = TextsOfCell(input, records.Field(record, input.column));
    if (!cell) return EmptyCellError(input);
    texts_[input.slot] = cell->box;
    if (input.angle) {
      texts_[input.minutes_slot] = cell->angle_text ? std::string_view(input.parts.minutes) : std::string_view();
      texts_[input.seconds_slot] = cell->angle_text ? std::string_view(input.parts.seconds) : std::string_view();
    }
  }
  return ErrorOf(conversion::ReadTypedPoint(selections_, texts_, platform_, typed), records, record);
}

std::string RowConverter::ErrorOf(const std::optional<conversion::ConversionFailure>& failure,
                                  const csv::CsvRecords& records, std::size_t record) const {
  return failure ? ErrorCell(*failure, records, record) : std::string();
}

std::string RowConverter::ReadRowPoint(const csv::CsvRecords& records, std::size_t record, std::size_t fields,
                                       conversion::InputPoint& point) {
  conversion::TypedInput typed;
  if (std::string error = ReadRow(records, record, fields, typed); !error.empty()) return error;
  return ErrorOf(conversion::ProjectPoint(selections_, typed, platform_, point), records, record);
}

std::string RowConverter::WriteResult(const csv::CsvRecords& records, std::size_t record, std::size_t fields,
                                      const conversion::OutputPoint& output, csv::TextBuffer& out) {
  shown_ = {output.lon_degrees, output.lat_degrees};
  if (!InArea()) {
    if (std::string error = OutsideAreaError(conversion::OutputPointTexts(output, platform_.decimal_separator));
        !error.empty()) {
      return error;
    }
  }
  if (!options_.decimal_comma) {
    // The texts written where they stay, in the row. The separators of a
    // file never occur in the texts of numbers with a decimal point, so no
    // text needs quotes. The error cell is empty: the record end follows.
    const csv::CsvCursor at = BeginRow(records, record, fields, out);
    char* const room_end = out.room_end() - options_.dialect.record_end().size();
    if (char* end = conversion::WriteOutputPointTexts(at.to, room_end, output, platform_.decimal_separator,
                                                      options_.dialect.separator)) {
      if (options_.dialect.crlf) *end++ = '\r';
      *end++ = '\n';
      out.SetEnd(end);
      return {};
    }
  }
  // The texts are made where they are written from: no copy on the way.
  conversion::OutputTexts texts = conversion::OutputPointTexts(output, platform_.decimal_separator);
  if (options_.decimal_comma) {
    for (std::string& text : texts) std::replace(text.begin(), text.end(), '.', ',');
  }
  WriteRow(records, record, fields, texts, out);
  return {};
}

std::string RowConverter::OutsideAreaError(const conversion::OutputTexts& texts) {
  if (!IsPositionOnEarth(shown_.lon_degrees, shown_.lat_degrees)) {
    return NoPositionError(texts[conversion::OutputSlot(box::kOutputLon)],
                           texts[conversion::OutputSlot(box::kOutputLat)]);
  }
  converted_outside_area_ = true;
  return {};
}

std::string RowConverter::TypeFields(const csv::CsvRecords& records, std::size_t record, std::size_t fields) {
  if (std::string error = RowError(records, record, fields); !error.empty()) return error;
  // Only the boxes a column feeds are typed; the others are not cleared but
  // keep what the rows before left in them. That gives a fresh panel's
  // result only because of what the input stage of a plan
  // (crs::BatchConverter::Add, through conversion::ReadTypedInput and
  // ReadInputPoint) promises: of the input boxes it changes only empty
  // ones, into "0", and the echo boxes of a geographic input, which it
  // writes and never reads. So a box no column feeds holds "" or "0", which
  // read alike, whatever row, failed or short, came before.
  for (Input& input : inputs_) {
    const auto cell = TextsOfCell(input, records.Field(record, input.column));
    if (!cell) return EmptyCellError(input);
    SetBoxText(*input.box, cell->box);
    if (cell->angle_text) {
      SetBoxText(*input.minutes, input.parts.minutes);
      SetBoxText(*input.seconds, input.parts.seconds);
      input.parts_typed = true;
    } else if (input.parts_typed) {
      // A plain number leaves them empty. Until an angle text typed them
      // they hold "" or the "0" the pipeline made of it, which read alike.
      input.minutes->clear();
      input.seconds->clear();
      input.parts_typed = false;
    }
  }
  return {};
}

csv::CsvCursor RowConverter::BeginRow(const csv::CsvRecords& records, std::size_t record, std::size_t fields,
                                 csv::TextBuffer& out) const {
  const char separator = options_.dialect.separator;
  // One field's room more than the fields, for a record end of two bytes.
  csv::CsvCursor at = csv::BeginCsvRecord(out, output_fields_ + 1);
  for (const std::size_t column : binding_.copied_columns) {
    csv::WriteCsvField(out, at, column < fields ? records.Field(record, column) : std::string_view(), separator,
                  separator);
  }
  return at;
}

template <typename Texts>
void RowConverter::WriteRow(const csv::CsvRecords& records, std::size_t record, std::size_t fields, const Texts& texts,
                            csv::TextBuffer& out) const {
  csv::CsvCursor at = BeginRow(records, record, fields, out);
  csv::WriteCsvFields(out, at, texts, options_.dialect.separator);
  if (options_.dialect.crlf) *at.to++ = '\r';
  *at.to++ = '\n';
  out.SetEnd(at.to);
}

void RowConverter::WriteFailedRow(const csv::CsvRecords& records, std::size_t record, std::size_t fields,
                                  const std::string& error, csv::TextBuffer& out) const {
  const char separator = options_.dialect.separator;
  csv::CsvCursor at = BeginRow(records, record, fields, out);
  for (std::size_t i = 0; i < kOutputColumns.size(); ++i) *at.to++ = separator;
  csv::WriteCsvField(out, at, error, '\n', separator);
  if (options_.dialect.crlf) {
    at.to[-1] = '\r';
    *at.to++ = '\n';
  }
  out.SetEnd(at.to);
}

void RowConverter::WriteBoxesRow(const csv::CsvRecords& records, std::size_t record, std::size_t fields,
                                 const std::string& error, csv::TextBuffer& out) {
  if (!error.empty()) {
    WriteFailedRow(records, record, fields, error, out);
  } else if (options_.decimal_comma) {
    for (std::size_t i = 0; i < output_boxes_.size(); ++i) {
      comma_texts_[i] = *output_boxes_[i];
      std::replace(comma_texts_[i].begin(), comma_texts_[i].end(), '.', ',');
    }
    WriteRow(records, record, fields, comma_texts_, out);
  } else {
    WriteRow(records, record, fields, output_boxes_, out);
  }
}

std::string RowConverter::AddThroughProj(const csv::CsvRecords& records, std::size_t record, std::size_t fields) {
  sink_.line = records.Line(record);
  if (std::string error = TypeFields(records, record, fields); !error.empty()) return error;
  const auto failure = proj_->Add(panel_, platform_);
  if (!failure) return {};
  return ErrorCell(*failure, records, record);
}

std::string RowConverter::Convert(const csv::CsvRecords& records, std::size_t record,
                                  std::vector<EngineMessage>& messages) {
  sink_.messages = &messages;
  converted_outside_area_ = false;
  if (!proj_) {
    sink_.line = records.Line(record);
    conversion::InputPoint point;
    std::string error = ReadRowPoint(records, record, records.FieldCount(record), point);
    if (!error.empty()) return error;
    try {
      conversion::OutputTexts texts = conversion::ResultTexts(selections_, point, platform_, &shown_);
      if (!InArea()) {
        if (std::string outside = OutsideAreaError(texts); !outside.empty()) return outside;
      }
      for (std::size_t slot = 0; slot < texts.size(); ++slot) {
        conversion::FieldText(panel_, conversion::kOutputBoxes[slot]) = std::move(texts[slot]);
      }
    } catch (const geodesy::ArithmeticFault& fault) {
      return ErrorCell(conversion::FaultFailure(fault), records, record);
    }
    return {};
  }
  proj_->Clear();
  std::string error = AddThroughProj(records, record, records.FieldCount(record));
  if (!error.empty()) return error;
  proj_->Transform();
  error = proj_->Write(0, panel_, platform_);
  converted_outside_area_ = error.empty() && proj_->OutsideArea(0);
  return error;
}

std::uint64_t RowConverter::ConvertRecordsThroughProj(const csv::CsvRecords& records, csv::TextBuffer& out,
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
    WriteBoxesRow(records, record, records.FieldCount(record), error, out);
    failed += error.empty() ? 0 : 1;
  }
  InLineOrder(messages, first_message);
  return failed;
}

void RowConverter::WriteConverted(const csv::CsvRecords& records, std::size_t record, const std::string& error,
                                  csv::TextBuffer& out) {
  WriteBoxesRow(records, record, records.FieldCount(record), error, out);
}

bool RowConverter::ConvertRecord(const csv::CsvRecords& records, std::size_t record, csv::TextBuffer& out,
                                 std::vector<EngineMessage>& messages) {
  const std::size_t fields = records.FieldCount(record);
  sink_.line = records.Line(record);
  sink_.messages = &messages;
  converted_outside_area_ = false;
  conversion::InputPoint point;
  std::string error = ReadRowPoint(records, record, fields, point);
  if (error.empty()) {
    try {
      error = WriteResult(records, record, fields, conversion::OutputPointOf(selections_, point, platform_), out);
      if (error.empty()) return true;
    } catch (const geodesy::ArithmeticFault& fault) {
      error = ErrorCell(conversion::FaultFailure(fault), records, record);
    }
  }
  WriteFailedRow(records, record, fields, error, out);
  return false;
}

std::uint64_t RowConverter::ConvertRecords(const csv::CsvRecords& records, csv::TextBuffer& out,
                                           std::vector<EngineMessage>& messages,
                                           std::vector<std::uint64_t>& outside_area_lines) {
  using geodesy::InLanes;
  using geodesy::kLanes;
  using geodesy::LaneBit;
  using geodesy::LaneMask;
  const std::size_t first_message = messages.size();
  sink_.messages = &messages;
  std::uint64_t failed = 0;
  for (std::size_t first = 0; first < records.size(); first += kLanes) {
    const std::size_t lanes = std::min(kLanes, records.size() - first);
    std::array<std::string, kLanes> errors;
    std::array<conversion::TypedInput, kLanes> typed{};
    LaneMask read = 0;
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      const std::size_t record = first + lane;
      sink_.line = records.Line(record);
      errors[lane] = ReadRow(records, record, records.FieldCount(record), typed[lane]);
      if (errors[lane].empty()) read |= LaneBit(lane);
    }
    // The lanes' points that would show a message or fail go through the
    // one-point projection, in row order; then each row's output stage.
    std::array<conversion::InputPoint, kLanes> points;
    LaneMask projected = conversion::ProjectLanes(selections_, read, typed, points);
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      if (!InLanes(read & ~projected, lane)) continue;
      const std::size_t record = first + lane;
      sink_.line = records.Line(record);
      errors[lane] = ErrorOf(conversion::ProjectPoint(selections_, typed[lane], platform_, points[lane]), records,
                             record);
      if (errors[lane].empty()) projected |= LaneBit(lane);
    }
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      const std::size_t record = first + lane;
      const std::size_t fields = records.FieldCount(record);
      if (InLanes(projected, lane)) {
        sink_.line = records.Line(record);
        converted_outside_area_ = false;
        try {
          errors[lane] = WriteResult(records, record, fields,
                                     conversion::OutputPointOf(selections_, points[lane], platform_), out);
        } catch (const geodesy::ArithmeticFault& fault) {
          errors[lane] = ErrorCell(conversion::FaultFailure(fault), records, record);
        }
        if (errors[lane].empty()) {
          if (converted_outside_area_) outside_area_lines.push_back(records.Line(record));
          continue;
        }
      }
      WriteFailedRow(records, record, fields, errors[lane], out);
      ++failed;
    }
  }
  InLineOrder(messages, first_message);
  return failed;
}

}  // namespace kcoord::batch
