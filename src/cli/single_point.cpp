/*
 * Converts one point from the command line by treating it as a CSV file with a single record. The
 * number of values picks the input columns, whose names serve as the header, and the same column
 * binding and row converter then do the work. Warnings and failures go to the messages stream, the
 * result to out. The return value is 0 for a converted point and 1 for a failed one, while a wrong
 * count of values throws UsageError before anything is converted.
 */
#include "kcoord/cli/single_point.hpp"

#include <cstdint>
#include <span>
#include <string_view>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/batch/row_converter.hpp"
#include "kcoord/cli/signed_dms_text.hpp"
#include "kcoord/cli/usage_error.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/messages/phrase.hpp"
#include "printing.hpp"

namespace kcoord::cli {
namespace {

using conversion::BoxColumn;

// The input columns that `count` values fill, without z.
std::span<const BoxColumn> FormFor(bool geographic, std::size_t count) {
  // One value beyond the form's own columns is accepted as the height. A geographic point may thus
  // have 2 or 3 values, or 6 or 7; with 4 or 5 no form fits and the error below is thrown.
  const auto fits = [count](std::size_t form) { return count == form || count == form + 1; };
  if (!geographic && fits(conversion::kGridColumns.size())) return conversion::kGridColumns;
  if (geographic && fits(conversion::kDecimalDegreeColumns.size())) return conversion::kDecimalDegreeColumns;
  if (geographic && fits(conversion::kDmsColumns.size())) return conversion::kDmsColumns;
  if (geographic) {
    throw UsageError(messages::Message(
        "a geographic point takes lon lat [z] or lon_d lon_m lon_s lat_d lat_m lat_s [z], not {0} values", count));
  }
  throw UsageError(messages::Message("a grid point takes x y [z], not {0} values", count));
}

// The decimal degrees, then degrees, minutes and seconds: 127.0028902778  127° 0' 10.40500"
std::string Angle(const OutputTexts& texts, int seconds_decimals, std::string_view decimal, std::string_view degrees,
                  std::string_view minutes, std::string_view seconds) {
  const auto text = [&texts](std::string_view column) { return texts[OutputColumn(column)]; };
  return text(decimal) + "  " + SignedDmsText(text(degrees), text(minutes), text(seconds), seconds_decimals);
}

// The text of the output column `column` under its name, in a column of its own.
void PrintColumn(std::FILE* out, const OutputTexts& texts, std::string_view column) {
  // Four columns hold the longest name printed here, "lon" or "lat", so the values line up.
  PrintNamedLine(out, "", 4, column, texts[OutputColumn(column)]);
}

}  // namespace

int ConvertSinglePoint(const Converter& converter, const std::vector<std::string>& values, const CsvOptions& csv,
                       bool as_csv, std::FILE* out, std::FILE* messages) {
  const ConversionInfo& info = converter.info();
  const std::span<const BoxColumn> form = FormFor(info.input_geographic, values.size());
  std::vector<std::string_view> header;
  for (const BoxColumn& column : form) header.push_back(column.name);
  // FormFor lets through at most one extra value, so a single height column is enough to give
  // every value a name.
  if (values.size() > form.size()) header.push_back(conversion::kHeightColumn.name);

  csv::CsvRecords point;
  // The values enter as one record, a field for each, in the same order as the header names above.
  point.OpenRecord(1);
  for (const std::string& value : values) {
    point.Append(value);
    point.EndField();
  }
  const batch::ColumnBinding binding = batch::BindColumns(header, info.input_geographic, csv.Binding());
  // The one dialect serves both the converter and the header written below, so header and row use
  // the same separator.
  const csv::CsvDialect dialect{csv.separator};
  batch::RowConverter rows(binding, converter, csv.Rows(dialect));
  csv::TextBuffer row;
  std::vector<batch::EngineMessage> engine_messages;
  batch::RowLines lines;
  // Fills row with the CSV text, and engine_messages and lines with what is to be reported. It has
  // to run before error(0) and Texts(0) are read, 0 being the index of the only row.
  rows.ConvertRecords(point, row, engine_messages, lines);
  for (const batch::EngineMessage& message : engine_messages) {
    PrintMessage(messages, message.text);
  }
  // For a single point, a non-empty list simply means that the point is outside. These warnings
  // are printed before the failure check and do not change the exit status.
  if (!lines.outside_area.empty()) {
    PrintMessage(messages, Warning(messages::Message("the point lies {0}", info.outside_area)));
  }
  if (!lines.outside_belt.empty()) {
    // The hint about swapped axes is added only when exchanging x and y would bring the point into
    // the belt.
    const std::string warning =
        lines.swapped_within_belt.empty()
            ? messages::Message("the point lies {0}", info.outside_belt)
            : messages::Message("the point lies {0}; with x and y swapped it lies within it, so the axes look "
                                "swapped: {1}",
                                info.outside_belt, SwappedAxesHint(csv.axes));
    PrintMessage(messages, Warning(warning));
  }
  const messages::Phrase& failure = rows.error(0);
  if (as_csv) {
    // The row as a file run writes it, its error cell in English.
    std::string text;
    // AppendOutputHeader adds to text, so the header has to come before the row.
    batch::AppendOutputHeader(binding, text, dialect);
    text += row.view();
    std::fwrite(text.data(), 1, text.size(), out);
    // A failed point still has its row written to out; the summary goes to the messages stream,
    // which keeps it out of the CSV.
    if (failure.empty()) return 0;
    PrintMessage(messages, FailedRowsSummary(1, 1));
    return 1;
  }
  // Outside a cell, the user's language.
  if (!failure.empty()) {
    PrintMessage(messages, failure.Translated());
    return 1;
  }
  // Reached only when the row converted without an error.
  const OutputTexts texts = rows.Texts(0);
  // Grid output shows x and y in addition to the longitude and latitude; geographic output has
  // only the latter, and z is printed for both.
  if (!info.output_geographic) {
    PrintColumn(out, texts, "x");
    PrintColumn(out, texts, "y");
  }
  PrintColumn(out, texts, "z");
  PrintNamedLine(out, "", 4, "lon", Angle(texts, csv.seconds_decimals, "lon", "lon_d", "lon_m", "lon_s"));
  PrintNamedLine(out, "", 4, "lat", Angle(texts, csv.seconds_decimals, "lat", "lat_d", "lat_m", "lat_s"));
  return 0;
}

}  // namespace kcoord::cli
