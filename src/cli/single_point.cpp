#include "kcoord/cli/single_point.hpp"

#include <span>
#include <string_view>

#include "kcoord/cli/column_binding.hpp"
#include "kcoord/cli/csv_records.hpp"
#include "kcoord/cli/row_converter.hpp"
#include "kcoord/cli/usage_error.hpp"

namespace cli {
namespace {

// The input columns that `count` values fill, without z.
std::span<const BoxColumn> FormFor(bool geographic, std::size_t count) {
  const auto fits = [count](std::size_t form) { return count == form || count == form + 1; };
  if (!geographic && fits(kGridColumns.size())) return kGridColumns;
  if (geographic && fits(kDecimalDegreeColumns.size())) return kDecimalDegreeColumns;
  if (geographic && fits(kDmsColumns.size())) return kDmsColumns;
  throw UsageError(geographic ? "a geographic point takes lon lat [z] or lon_d lon_m lon_s lat_d lat_m lat_s [z], not " +
                                    std::to_string(count) + " values"
                              : "a grid point takes x y [z], not " + std::to_string(count) + " values");
}

void PrintLine(std::FILE* out, std::string_view name, const std::string& text) {
  std::fprintf(out, "%-4.*s %s\n", static_cast<int>(name.size()), name.data(), text.c_str());
}

// Positions in kOutputColumns.
constexpr std::size_t kX = 0, kY = 1, kZ = 2, kLon = 3, kLat = 4, kLonDegrees = 5, kLatDegrees = 8;

std::string OutputText(const conversion::ConversionPanel& panel, std::size_t column) {
  return conversion::FieldText(panel, kOutputColumns[column].box);
}

// The decimal degrees, then degrees, minutes and seconds: 127.0028902778  127° 0' 10.40500"
std::string Angle(const conversion::ConversionPanel& panel, std::size_t decimal, std::size_t degrees) {
  return OutputText(panel, decimal) + "  " + OutputText(panel, degrees) + "\u00b0 " + OutputText(panel, degrees + 1) +
         "' " + OutputText(panel, degrees + 2) + "\"";
}

}  // namespace

int ConvertSinglePoint(CoordinateSystem from, CoordinateSystem to, const std::vector<std::string>& values,
                       std::FILE* out, std::FILE* messages) {
  const std::span<const BoxColumn> form = FormFor(from.geographic(), values.size());
  std::vector<std::string_view> header;
  for (const BoxColumn& column : form) header.push_back(column.name);
  if (values.size() > form.size()) header.push_back(kHeightColumn.name);

  CsvRecords point;
  point.OpenRecord(1);
  for (const std::string& value : values) {
    point.Append(value);
    point.EndField();
  }
  const ColumnBinding binding = BindColumns(header, from.geographic());
  RowConverter converter(binding, from, to);
  std::vector<EngineMessage> engine_messages;
  const std::string error = converter.Convert(point, 0, engine_messages);
  for (const EngineMessage& message : engine_messages) std::fprintf(messages, "kcoord: %s\n", message.text.c_str());
  if (!error.empty()) {
    std::fprintf(messages, "kcoord: %s\n", error.c_str());
    return 1;
  }
  const conversion::ConversionPanel& panel = converter.panel();
  if (!to.geographic()) {
    PrintLine(out, kOutputColumns[kX].name, OutputText(panel, kX));
    PrintLine(out, kOutputColumns[kY].name, OutputText(panel, kY));
  }
  PrintLine(out, kOutputColumns[kZ].name, OutputText(panel, kZ));
  PrintLine(out, kOutputColumns[kLon].name, Angle(panel, kLon, kLonDegrees));
  PrintLine(out, kOutputColumns[kLat].name, Angle(panel, kLat, kLatDegrees));
  return 0;
}

}  // namespace cli
