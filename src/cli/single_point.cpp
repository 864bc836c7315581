#include "kcoord/cli/single_point.hpp"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/csv_records.hpp"
#include "kcoord/batch/row_converter.hpp"
#include "kcoord/cli/signed_dms_text.hpp"
#include "kcoord/cli/usage_error.hpp"
#include "kcoord/crs/explain.hpp"
#include "printing.hpp"

namespace kcoord::cli {
namespace {

using batch::BoxColumn;
using batch::kDecimalDegreeColumns;
using batch::kDmsColumns;
using batch::kGridColumns;
using batch::kOutputColumns;
namespace box = conversion::box;

// The input columns that `count` values fill, without z.
std::span<const BoxColumn> FormFor(bool geographic, std::size_t count) {
  const auto fits = [count](std::size_t form) { return count == form || count == form + 1; };
  if (!geographic && fits(kGridColumns.size())) return kGridColumns;
  if (geographic && fits(kDecimalDegreeColumns.size())) return kDecimalDegreeColumns;
  if (geographic && fits(kDmsColumns.size())) return kDmsColumns;
  const std::string forms = geographic
                                ? "a geographic point takes lon lat [z] or lon_d lon_m lon_s lat_d lat_m lat_s [z]"
                                : "a grid point takes x y [z]";
  throw UsageError(forms + ", not " + std::to_string(count) + " values");
}

const std::string& Text(const conversion::ConversionPanel& panel, conversion::PanelField box) {
  return conversion::FieldText(panel, box);
}

// The decimal degrees, then degrees, minutes and seconds: 127.0028902778  127° 0' 10.40500"
std::string Angle(const conversion::ConversionPanel& panel, conversion::PanelField decimal,
                  conversion::PanelField degrees, conversion::PanelField minutes, conversion::PanelField seconds) {
  return Text(panel, decimal) + "  " + SignedDmsText(Text(panel, degrees), Text(panel, minutes), Text(panel, seconds));
}

// `text` under the CSV name of the output box `box`, in a column of its own.
void PrintBox(std::FILE* out, conversion::PanelField box, const std::string& text) {
  const auto column = std::find_if(kOutputColumns.begin(), kOutputColumns.end(),
                                   [box](const BoxColumn& output) { return output.box == box; });
  PrintNamedLine(out, "", 4, column->name, text);
}

}  // namespace

int ConvertSinglePoint(const ConversionSides& sides, const std::vector<std::string>& values, const CsvOptions& csv,
                       bool as_csv, std::FILE* out, std::FILE* messages) {
  const std::span<const BoxColumn> form = FormFor(sides.input_geographic(), values.size());
  std::vector<std::string_view> header;
  for (const BoxColumn& column : form) header.push_back(column.name);
  if (values.size() > form.size()) header.push_back(batch::kHeightColumn.name);

  batch::CsvRecords point;
  point.OpenRecord(1);
  for (const std::string& value : values) {
    point.Append(value);
    point.EndField();
  }
  const batch::ColumnBinding binding = batch::BindColumns(header, sides.input_geographic(), csv.Binding());
  const batch::CsvDialect dialect{csv.separator};
  const batch::RowOptions options = csv.Rows(dialect);
  const std::unique_ptr<batch::RowConverter> converter =
      sides.plan != nullptr ? std::make_unique<batch::RowConverter>(binding, *sides.plan, options)
                            : std::make_unique<batch::RowConverter>(binding, sides.from, sides.to, options);
  std::vector<batch::EngineMessage> engine_messages;
  std::string error = converter->Convert(point, 0, engine_messages);
  for (const batch::EngineMessage& message : engine_messages) {
    std::fprintf(messages, "kcoord: %s\n", message.text.c_str());
  }
  if (converter->converted_outside_area()) {
    std::fprintf(messages, "kcoord: warning: the point lies %s\n", OutsideAreaText(sides).c_str());
  }
  if (as_csv) {
    // The row as a file run writes it: the panel holds its result.
    std::string text;
    batch::AppendOutputHeader(binding, text, dialect);
    batch::TextBuffer row;
    converter->WriteConverted(point, 0, error, row);
    text += row.view();
    std::fwrite(text.data(), 1, text.size(), out);
    if (!error.empty()) error = "1 of 1 rows failed; see their error column";
  }
  if (!error.empty()) {
    std::fprintf(messages, "kcoord: %s\n", error.c_str());
    return 1;
  }
  if (as_csv) return 0;
  const conversion::ConversionPanel& panel = converter->panel();
  if (!sides.output_geographic()) {
    PrintBox(out, box::kOutputX, Text(panel, box::kOutputX));
    PrintBox(out, box::kOutputY, Text(panel, box::kOutputY));
  }
  PrintBox(out, box::kOutputZ, Text(panel, box::kOutputZ));
  PrintBox(out, box::kOutputLon,
           Angle(panel, box::kOutputLon, box::kOutputLonDegrees, box::kOutputLonMinutes, box::kOutputLonSeconds));
  PrintBox(out, box::kOutputLat,
           Angle(panel, box::kOutputLat, box::kOutputLatDegrees, box::kOutputLatMinutes, box::kOutputLatSeconds));
  return 0;
}

}  // namespace kcoord::cli
