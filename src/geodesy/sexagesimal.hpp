// Angles between degrees-minutes-seconds, decimal degrees and radians.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace geodesy {

/// (degrees + minutes / 60) + seconds / 3600. Every term keeps its own sign
/// and none is limited to a range: (-10, 30, 0) is -9.5 and (37, 75, 0) 38.25.
double DmsToDegrees(double degrees, double minutes, double seconds);

/// (degrees * kPi) / 180.
double DegreesToRadians(double degrees);

/// (radians * 180) / kPi.
double RadiansToDegrees(double radians);

/// One angle split for display.
struct SplitAngle {
  double degrees;        ///< a whole number, the floor of the angle (after the carry)
  std::int16_t minutes;  ///< 0 to 59
  double seconds;        ///< shows with five decimals as less than 60.00000
  std::string seconds_text;  ///< the seconds as shown: five decimals, the caller's separator
};

/// Splits decimal degrees into whole degrees (the next lower whole number for
/// a negative angle, so -126.5 is -127 degrees 30 minutes), minutes and
/// seconds. Seconds that would show as 60.00000 are carried into the
/// minutes, and 60 minutes into the degrees; the carried seconds are then a
/// tiny negative number that shows as 0.00000.
SplitAngle SplitDms(double degrees, std::string_view decimal_separator);

}  // namespace geodesy
