#include "kcoord/cli/signed_dms_text.hpp"

#include "kcoord/numtext/number_text.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::cli {
namespace {

constexpr std::string_view kDecimalPoint = ".";

// A box's text, which the conversion wrote as a number.
double BoxNumber(std::string_view text) { return numtext::ParseNumber(text, kDecimalPoint).value; }

std::string Marked(std::string_view sign, std::string_view degrees, std::string_view minutes,
                   std::string_view seconds) {
  std::string text(sign);
  text.append(degrees).append("\u00b0 ").append(minutes).append("' ").append(seconds).append("\"");
  return text;
}

}  // namespace

std::string SignedDmsText(std::string_view degrees, std::string_view minutes, std::string_view seconds) {
  const double whole = BoxNumber(degrees);
  if (!(whole < 0)) return Marked("", degrees, minutes, seconds);
  // The angle is whole + minutes/60 + seconds/3600 with whole <= -1, so its
  // absolute value is (-whole - 1) degrees, (59 - minutes) minutes and
  // (60 - seconds) seconds, carried where the seconds or then the minutes
  // reach 60. Each part has at most five decimals, and the seconds' text
  // rounds the double of 60 - seconds, within 1e-14 of that, back to it.
  double absolute_degrees = -whole - 1;
  double absolute_minutes = 59 - BoxNumber(minutes);
  double absolute_seconds = 60 - BoxNumber(seconds);
  if (absolute_seconds == 60) {
    absolute_seconds = 0;
    absolute_minutes += 1;
  }
  if (absolute_minutes == 60) {
    absolute_minutes = 0;
    absolute_degrees += 1;
  }
  return Marked("-", numtext::NumberText(absolute_degrees, kDecimalPoint),
                numtext::NumberText(absolute_minutes, kDecimalPoint),
                numtext::FormatFixed(absolute_seconds, numtext::kSecondsDecimals, kDecimalPoint));
}

}  // namespace kcoord::cli
