/*
 * Turns numbers, angles and messages into the text the command prints. The angle functions convert
 * radians to degrees and pass the result to PlainNumber, so all of them share one number format.
 * The message helpers only build translated strings; PrintNamedLine and PrintMessage do the
 * writing, to the stream they are given.
 */
#include "printing.hpp"

#include <numbers>

#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::cli {

std::string PlainNumber(double value) { return numtext::NumberText(value, "."); }

std::string DegreesWithSystemPi(double radians) { return PlainNumber(geodesy::RadiansToDegrees(radians)); }

// Differs from DegreesWithSystemPi only in the pi used, so the two are not interchangeable: text
// meant for PROJ needs this one.
std::string DegreesWithFullPi(double radians) { return PlainNumber(radians * 180.0 / std::numbers::pi); }

std::string SwappedAxesHint(batch::Axes axes) {
  return axes == batch::Axes::kSurvey
             ? messages::Message("without --axes survey, x is read as the easting and y as the northing")
             : messages::Message("--axes survey reads x as the northing and y as the easting");
}

void PrintNamedLine(std::FILE* out, std::string_view indent, int name_width, std::string_view name,
                    std::string_view text) {
  // A string_view need not end in a null byte, so each one is passed with its length as an int. A
  // name longer than name_width is not cut; it pushes the text to the right.
  std::fprintf(out, "%.*s%-*.*s %.*s\n", static_cast<int>(indent.size()), indent.data(), name_width,
               static_cast<int>(name.size()), name.data(), static_cast<int>(text.size()), text.data());
}

void PrintMessage(std::FILE* out, const std::string& message) { std::fprintf(out, "kcoord: %s\n", message.c_str()); }

std::string FailedRowsSummary(std::uint64_t failed_rows, std::uint64_t rows) {
  return messages::Message("{0} of {1} rows failed; see their error column", failed_rows, rows);
}

std::string FailedRowsSummary(std::uint64_t failed_rows, std::uint64_t rows, const std::string& lines) {
  return messages::Message("{0} of {1} rows failed ({2}); see their error column", failed_rows, rows, lines);
}

std::string Warning(const std::string& text) { return messages::Message("warning: {0}", text); }

std::string Note(const std::string& text) { return messages::Message("note: {0}", text); }

}  // namespace kcoord::cli
