#include "geodesy/sexagesimal.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "geodesy/arithmetic_fault.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/number_text.hpp"

namespace geodesy {
namespace {

constexpr int kSecondsDecimals = 5;

}  // namespace

double DmsToDegrees(double degrees, double minutes, double seconds) {
  return Checked((degrees + minutes / 60.0) + seconds / 3600.0, "DmsToDegrees");
}

double DegreesToRadians(double degrees) { return Checked((degrees * kPi) / 180.0, "DegreesToRadians"); }

double RadiansToDegrees(double radians) { return Checked((radians * 180.0) / kPi, "RadiansToDegrees"); }

SplitAngle SplitDms(double degrees) {
  double whole = std::floor(degrees);
  const double fraction = degrees - whole;
  auto minutes = static_cast<std::int16_t>(std::floor(fraction * 60.0));
  double seconds = (fraction * 60.0 - minutes) * 60.0;
  // The carry is decided on the seconds as they will be shown, so that the
  // display never reads 60.00000.
  const std::string shown = FormatFixed(seconds, kSecondsDecimals, ".");
  double shown_seconds = 0;
  std::from_chars(shown.data(), shown.data() + shown.size(), shown_seconds);
  if (shown_seconds >= 60.0) {
    seconds = seconds - 60.0;
    minutes = static_cast<std::int16_t>(minutes + 1);
    if (minutes >= 60) {
      minutes = static_cast<std::int16_t>(minutes - 60);
      whole = whole + 1.0;
    }
  }
  return {whole, minutes, seconds};
}

}  // namespace geodesy
