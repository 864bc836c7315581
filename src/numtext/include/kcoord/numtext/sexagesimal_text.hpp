// Angles split into degrees, minutes and seconds as they are shown.
//
// The carry depends on the seconds' text, so the split belongs with the
// number texts rather than with the angle arithmetic of the core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kcoord::numtext {

/// The decimals of the seconds shown.
inline constexpr int kSecondsDecimals = 5;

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
/// tiny negative number that shows as 0.00000. A negative angle so close to
/// a whole degree that its fraction of a degree rounds to 1 (-1e-20) is that
/// whole degree (0 degrees 0 minutes 0.00000 seconds): the minutes are never
/// 60. Throws ArithmeticFault for an infinity or a NaN.
SplitAngle SplitDms(double degrees, std::string_view decimal_separator);

/// SplitDms without the seconds' text (seconds_text is empty), for a caller
/// that writes it elsewhere: it is FormatFixed(seconds, kSecondsDecimals,
/// decimal_separator). The carry is the same; where the fast path of the
/// number texts takes the seconds it is decided without making their text.
SplitAngle SplitDmsWithoutText(double degrees, std::string_view decimal_separator);

}  // namespace kcoord::numtext
