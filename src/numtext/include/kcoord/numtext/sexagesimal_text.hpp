// Angles split into degrees, minutes and seconds as they are shown.
//
// The carry depends on the seconds' text, so the split belongs with the
// number texts rather than with the angle arithmetic of the core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kcoord::numtext {

/// The decimals of the seconds shown, as the window shows them.
inline constexpr int kSecondsDecimals = 5;
/// The most decimals of the seconds a caller may ask for: a hundred-
/// thousandth of a millimetre, and the text of 60 less seconds (the
/// magnitude of a negative angle) still rounds back to them.
inline constexpr int kMostSecondsDecimals = 10;

/// One angle split for display.
struct SplitAngle {
  double degrees;        ///< a whole number, the floor of the angle (after the carry)
  std::int16_t minutes;  ///< 0 to 59
  double seconds;        ///< shows with its decimals as less than 60 (60.00000 with five)
  std::string seconds_text;  ///< the seconds as shown: five decimals (or those asked for), the caller's separator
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

/// SplitDms with `seconds_decimals` decimals of the seconds (0 to
/// kMostSecondsDecimals) in place of five: the carry is decided on the
/// seconds as they show with those.
SplitAngle SplitDms(double degrees, int seconds_decimals, std::string_view decimal_separator);

/// SplitDms without the seconds' text (seconds_text is empty), for a caller
/// that writes it elsewhere: it is FormatFixed(seconds, kSecondsDecimals,
/// decimal_separator). The carry is the same; where the fast path of the
/// number texts takes the seconds it is decided without making their text.
SplitAngle SplitDmsWithoutText(double degrees, std::string_view decimal_separator);

/// The magnitude of an angle, as parts without a sign.
struct AngleMagnitude {
  bool negative = false;
  std::string degrees;  ///< a whole number
  std::string minutes;  ///< a whole number, 0 to 59
  std::string seconds;  ///< with the split's decimals, below 60
};

/// The magnitude of the angle whose split (SplitDms, "." as the decimal
/// separator) shows `degrees`, `minutes` and `seconds` with
/// `seconds_decimals` decimals: the split adds up to the angle with its
/// degrees rounded down, and the magnitude's parts add up to the absolute
/// value of that sum, carried as the split is (minutes below 60, seconds
/// below 60 as shown). So the split -1, 45, 14.40000 of -0.246° is the
/// negative magnitude 0, 14, 45.60000. A split that shows 0, 0, 0.00000 is
/// not negative.
AngleMagnitude MagnitudeOfSplit(std::string_view degrees, std::string_view minutes, std::string_view seconds,
                                int seconds_decimals);

/// The magnitude as one text with the hemisphere letter of its sign:
/// 127°00'10.40500"E, minutes and the whole seconds of two digits, for an
/// angle whose hemisphere letters are `positive` and `negative` ('E' and
/// 'W', or 'N' and 'S').
std::string HemisphereDmsText(const AngleMagnitude& magnitude, char positive, char negative);

}  // namespace kcoord::numtext
