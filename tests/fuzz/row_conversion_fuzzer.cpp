// A whole row through the command's row conversion, by converters that
// live from input to input as a run's do: no crash, no infinity or NaN in a
// cell, every failure named by its column or step, and the same cells and
// engine messages as a fresh panel with the row's cells typed in, under the
// rules a file adds to the window's (a missing value fails its row, an
// angle text fills the three boxes of its angle, a result that is no place
// on the earth fails). A fault throws, which ends the run with the input
// that found it.
//
// Input: a byte choosing the input system, one the output system, one the
// columns (decimal degrees or degrees, minutes and seconds for a
// geographic input; z or not), then the row's cells separated by commas. A
// row may have too few or too many cells.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/coordinate_cell.hpp"
#include "kcoord/conversion/columns.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/conversion/earth_area.hpp"
#include "kcoord/batch/row_converter.hpp"
#include "kcoord/csv/text_buffer.hpp"
#include "kcoord/conversion/conversion_panel.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "printable.hpp"
#include "recording_sink.hpp"
#include "reference_csv.hpp"

namespace {

using kcoord::conversion::BoxColumn;
using kcoord::conversion::CalculatorSystem;

constexpr std::size_t kSystems = 7;

CalculatorSystem SystemOf(std::uint8_t byte) {
  const std::size_t choice = byte % (2 * kSystems);
  return {static_cast<std::int16_t>(choice / kSystems), static_cast<std::int16_t>(choice % kSystems)};
}

// The input columns: a copied id, the form's coordinate columns, z.
std::vector<BoxColumn> ColumnsOf(CalculatorSystem from, std::uint8_t byte) {
  std::span<const BoxColumn> form = kcoord::conversion::kGridColumns;
  if (from.geographic()) {
    form = (byte & 1) != 0 ? std::span<const BoxColumn>(kcoord::conversion::kDmsColumns) : kcoord::conversion::kDecimalDegreeColumns;
  }
  std::vector<BoxColumn> columns(form.begin(), form.end());
  if ((byte & 2) != 0) columns.push_back(kcoord::conversion::kHeightColumn);
  return columns;
}

// A converter of a run that goes on from input to input.
struct Run {
  kcoord::batch::ColumnBinding binding;
  std::unique_ptr<kcoord::batch::RowConverter> converter;
};

Run& RunFor(CalculatorSystem from, CalculatorSystem to, const std::vector<BoxColumn>& columns) {
  static std::map<std::tuple<int, int, int, int, std::size_t, bool>, Run> runs;
  const bool dms = columns.size() >= kcoord::conversion::kDmsColumns.size();
  Run& run = runs[{from.ellipsoid, from.system, to.ellipsoid, to.system, columns.size(), dms}];
  if (!run.converter) {
    std::vector<std::string_view> header{"id"};
    for (const BoxColumn& column : columns) header.push_back(column.name);
    run.binding = kcoord::batch::BindColumns(header, from.geographic());
    run.converter = std::make_unique<kcoord::batch::RowConverter>(run.binding, kcoord::Converter(from, to));
  }
  return run;
}

[[noreturn]] void Fail(const std::string& problem, const std::string& row) {
  throw std::logic_error(fuzz::Printable(problem) + "\nrow: " + fuzz::Printable(row));
}

// A number as the output boxes write them: digits with an optional sign,
// decimals and exponent ("-127.5", "1.5E-06"); never "inf" or "nan".
bool IsNumberText(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  if (!digits()) return false;
  if (at < text.size() && text[at] == '.' && (++at, !digits())) return false;
  if (at < text.size() && text[at] == 'E') {
    ++at;
    if (at == text.size() || (text[at] != '+' && text[at] != '-')) return false;
    ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

// The cell that feeds `box`: its own column, or with `angle_texts` (lon and
// lat cells in decimal degrees or as text) for the minutes and seconds of
// an angle, the lon or lat cell.
const BoxColumn* Feeding(const std::vector<BoxColumn>& columns, kcoord::conversion::PanelField field, bool angle_texts) {
  namespace box = kcoord::batch::box;
  if (angle_texts && (field == box::kInputLonMinutes || field == box::kInputLonSeconds)) field = box::kInputLonDegrees;
  if (angle_texts && (field == box::kInputLatMinutes || field == box::kInputLatSeconds)) field = box::kInputLatDegrees;
  for (const BoxColumn& column : columns) {
    if (column.box == field) return &column;
  }
  return nullptr;
}

// The row as a fresh panel gives it: id, the output boxes, the error.
std::vector<std::string> FreshPanelRow(CalculatorSystem from, CalculatorSystem to,
                                       const std::vector<BoxColumn>& columns, const std::vector<std::string>& cells,
                                       std::vector<std::string>& messages) {
  std::vector<std::string> row{cells.front()};
  const auto failed = [&row](std::string error) {
    row.resize(1 + kcoord::conversion::kOutputColumns.size());
    row.push_back(std::move(error));
    return row;
  };
  const std::size_t header_fields = columns.size() + 1;
  if (cells.size() != header_fields) {
    return failed("the row has " + std::to_string(cells.size()) + " fields, the header " +
                  std::to_string(header_fields));
  }
  namespace box = kcoord::batch::box;
  // Of the cells that need a value, the first empty one in the order the
  // pipeline reads its boxes: the longitude, the latitude, y, x.
  for (const kcoord::conversion::PanelField needs_value :
       {box::kInputLonDegrees, box::kInputLatDegrees, box::kInputY, box::kInputX}) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].box == needs_value && cells[i + 1].empty()) return failed(std::string(columns[i].name) + ": empty");
    }
  }
  kcoord::conversion::ConversionPanel panel;
  panel.cboEllips = {from.ellipsoid, to.ellipsoid};
  panel.cboSystem = {from.system, to.system};
  const bool decimal_degrees = columns.front().name == "lon";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string& cell = cells[i + 1];
    kcoord::conversion::FieldText(panel, columns[i].box) = cell;
    if (!decimal_degrees || (columns[i].name != "lon" && columns[i].name != "lat")) continue;
    const bool lon = columns[i].name == "lon";
    const auto parts =
        kcoord::batch::ReadDmsText(cell, lon ? kcoord::batch::Axis::kLongitude : kcoord::batch::Axis::kLatitude, kcoord::batch::DecimalMarks::kPoint);
    if (!parts) continue;
    kcoord::conversion::FieldText(panel, columns[i].box) = parts->degrees;
    kcoord::conversion::FieldText(panel, lon ? box::kInputLonMinutes : box::kInputLatMinutes) = parts->minutes;
    kcoord::conversion::FieldText(panel, lon ? box::kInputLonSeconds : box::kInputLatSeconds) = parts->seconds;
  }
  test_support::RecordingSink sink;
  const kcoord::conversion::Platform platform{".", sink};
  kcoord::conversion::ShownAngles shown;
  const auto failure = kcoord::conversion::cmdtrans_Click(panel, platform, &shown);
  messages = sink.messages;
  if (failure) {
    const BoxColumn* column = failure->field ? Feeding(columns, *failure->field, decimal_degrees) : nullptr;
    if (column == nullptr) return failed(failure->Describe());
    kcoord::conversion::ConversionFailure as_written = *failure;
    as_written.text = cells[static_cast<std::size_t>(column - columns.data()) + 1];
    return failed(std::string(column->name) + ": " + as_written.Reason());
  }
  if (!kcoord::conversion::IsPositionOnEarth(shown.lon_degrees, shown.lat_degrees)) {
    if (!(std::fabs(shown.lat_degrees) <= 90)) {
      return failed("no position on the earth: latitude " + kcoord::conversion::FieldText(panel, box::kOutputLat) +
                    "\u00b0 is beyond \u00b190\u00b0");
    }
    return failed("no position on the earth: longitude " + kcoord::conversion::FieldText(panel, box::kOutputLon) +
                  "\u00b0 is beyond \u00b1540\u00b0");
  }
  for (const BoxColumn& column : kcoord::conversion::kOutputColumns) row.push_back(kcoord::conversion::FieldText(panel, column.box));
  row.emplace_back();
  return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const CalculatorSystem from = SystemOf(data[0]);
  const CalculatorSystem to = SystemOf(data[1]);
  const std::vector<BoxColumn> columns = ColumnsOf(from, data[2]);
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  std::vector<std::string> cells{""};
  for (const char c : text) {
    if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }

  kcoord::csv::CsvRecords records;
  records.OpenRecord(1);
  for (const std::string& cell : cells) {
    records.Append(cell);
    records.EndField();
  }
  Run& run = RunFor(from, to, columns);
  kcoord::csv::TextBuffer out;
  std::vector<kcoord::batch::EngineMessage> engine_messages;
  kcoord::batch::RowLines lines;
  const bool converted = run.converter->ConvertRecords(records, out, engine_messages, lines) == 0;

  std::vector<std::string> expected_messages;
  const std::vector<std::string> expected = FreshPanelRow(from, to, columns, cells, expected_messages);
  const fuzz::ReferenceCsv written = fuzz::ReadReferenceRecords(out.view(), ',', UINT64_MAX, "");
  if (!written.error.empty() || written.records.size() != 1) Fail("the output is not one CSV row", text);
  const std::vector<std::string>& row = written.records.front().fields;
  if (row != expected) {
    std::string shown;
    for (const std::string& cell : row) shown += "[" + cell + "]";
    shown += "\nexpected: ";
    for (const std::string& cell : expected) shown += "[" + cell + "]";
    Fail("the cells differ from a fresh panel's: " + shown, text);
  }
  // The expected error names the cell's column (or the step that failed),
  // so an empty or anonymous one differs above.
  if (converted != row.back().empty()) Fail("the result and the error cell disagree", text);
  for (std::size_t i = 1; i + 1 < row.size(); ++i) {
    if (!row[i].empty() && !IsNumberText(row[i])) Fail("a cell that is no number: " + row[i], text);
  }
  std::vector<std::string> messages;
  for (const kcoord::batch::EngineMessage& message : engine_messages) messages.push_back(message.text);
  if (messages != expected_messages) Fail("the engine messages differ from a fresh panel's", text);
  return 0;
}
