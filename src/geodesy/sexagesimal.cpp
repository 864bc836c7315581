#include "geodesy/sexagesimal.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "geodesy/arithmetic_fault.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/number_text.hpp"

namespace geodesy {
namespace {

constexpr int kSecondsDecimals = 5;

// A text of FormatFixed reads back as 60 or more exactly when its whole part
// (a sign and digits, before the separator) is 60 or more.
bool ReadsAsAMinute(const std::string& shown) {
  int whole_seconds = 0;
  const auto result = std::from_chars(shown.data(), shown.data() + shown.size(), whole_seconds);
  return result.ec == std::errc{} && whole_seconds >= 60;
}

}  // namespace

double DmsToDegrees(double degrees, double minutes, double seconds) {
  return Checked((degrees + minutes / 60.0) + seconds / 3600.0, "DmsToDegrees");
}

double DegreesToRadians(double degrees) { return Checked((degrees * kPi) / 180.0, "DegreesToRadians"); }

double RadiansToDegrees(double radians) { return Checked((radians * 180.0) / kPi, "RadiansToDegrees"); }

SplitAngle SplitDms(double degrees, std::string_view decimal_separator) {
  double whole = std::floor(degrees);
  const double fraction = degrees - whole;
  auto minutes = static_cast<std::int16_t>(std::floor(fraction * 60.0));
  double seconds = (fraction * 60.0 - minutes) * 60.0;
  // The carry is decided on the seconds as they will be shown, so that the
  // display never reads 60.00000.
  std::string shown = FormatFixed(seconds, kSecondsDecimals, decimal_separator);
  if (ReadsAsAMinute(shown)) {
    seconds = seconds - 60.0;
    shown = FormatFixed(seconds, kSecondsDecimals, decimal_separator);
    minutes = static_cast<std::int16_t>(minutes + 1);
    if (minutes >= 60) {
      minutes = static_cast<std::int16_t>(minutes - 60);
      whole = whole + 1.0;
    }
  }
  return {whole, minutes, seconds, std::move(shown)};
}

}  // namespace geodesy
