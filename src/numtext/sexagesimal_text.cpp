#include "kcoord/numtext/sexagesimal_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "fixed_fast.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::numtext {
namespace {

constexpr std::string_view kDecimalPoint = ".";

// A text of FormatFixed reads back as 60 or more exactly when its whole part
// (a sign and digits, before the separator) is 60 or more. Reads the leading
// whole number as std::from_chars would for an int: a minus sign makes it
// negative, and a number beyond the int range is not read at all.
bool ReadsAsAMinute(const std::string& shown) {
  const char* c = shown.data();
  const char* const last = c + shown.size();
  if (c == last || *c == '-') return false;  // no number, or a negative one
  const char* const digits_begin = c;
  std::int64_t whole_seconds = 0;
  for (; c != last && *c >= '0' && *c <= '9'; ++c) {
    whole_seconds = whole_seconds * 10 + (*c - '0');
    if (whole_seconds > INT32_MAX) return false;  // beyond int: out of range
  }
  return c != digits_begin && whole_seconds >= 60;
}

// Whether FormatFixed(seconds, kSecondsDecimals, decimal_separator) reads
// as a minute or more (ReadsAsAMinute), from the parts of the text where
// the fast path takes the seconds and the separator cannot be read as more
// digits of the whole part.
bool ShowsAsAMinute(double seconds, std::string_view decimal_separator) {
#if defined(__SIZEOF_INT128__)
  if (numtext::fast::TakesFixed(seconds, decimal_separator) && !decimal_separator.empty() &&
      !(decimal_separator.front() >= '0' && decimal_separator.front() <= '9')) {
    const numtext::fast::DecimalParts parts = numtext::fast::FixedParts<kSecondsDecimals>(seconds);
    return !parts.minus && parts.whole >= 60 && parts.whole <= INT32_MAX;
  }
#endif
  return ReadsAsAMinute(FormatFixed(seconds, kSecondsDecimals, decimal_separator));
}

// The fast path of ShowsAsAMinute() knows five decimals only, the text
// (kWithText) any number of them.
template <bool kWithText>
SplitAngle Split(double degrees, int seconds_decimals, std::string_view decimal_separator) {
  double whole = std::floor(degrees);
  double fraction = degrees - whole;
  if (fraction == 1.0) {
    // A negative angle closer to a whole degree than half a unit of 1 (such
    // as -1e-20) leaves a fraction that rounds to exactly 1: it is that
    // whole degree, not one below it with 60 minutes.
    whole += 1.0;
    fraction = 0.0;
  }
  // The fraction is never negative, so its minutes (0 to below 60) are
  // floored by the cut to a whole number.
  const auto minutes = static_cast<std::int16_t>(fraction * 60.0);
  const double seconds = (fraction * 60.0 - minutes) * 60.0;
  // Built in place and returned as it is: no move of the seconds text.
  SplitAngle split{whole, minutes, seconds,
                   kWithText ? FormatFixed(seconds, seconds_decimals, decimal_separator) : std::string()};
  // The carry is decided on the seconds as they will be shown, so that the
  // display never reads 60.00000.
  const bool carry =
      kWithText ? ReadsAsAMinute(split.seconds_text) : ShowsAsAMinute(seconds, decimal_separator);
  if (carry) [[unlikely]] {
    split.seconds = seconds - 60.0;
    if constexpr (kWithText) split.seconds_text = FormatFixed(split.seconds, seconds_decimals, decimal_separator);
    split.minutes = static_cast<std::int16_t>(minutes + 1);
    if (split.minutes >= 60) {
      split.minutes = static_cast<std::int16_t>(split.minutes - 60);
      split.degrees = whole + 1.0;
    }
  }
  return split;
}

}  // namespace

SplitAngle SplitDms(double degrees, std::string_view decimal_separator) {
  return Split<true>(degrees, kSecondsDecimals, decimal_separator);
}

SplitAngle SplitDms(double degrees, int seconds_decimals, std::string_view decimal_separator) {
  return Split<true>(degrees, seconds_decimals, decimal_separator);
}

SplitAngle SplitDmsWithoutText(double degrees, std::string_view decimal_separator) {
  return Split<false>(degrees, kSecondsDecimals, decimal_separator);
}

AngleMagnitude MagnitudeOfSplit(std::string_view degrees, std::string_view minutes, std::string_view seconds,
                                int seconds_decimals) {
  const auto number = [](std::string_view text) { return ParseNumber(text, kDecimalPoint).value; };
  const double whole = number(degrees);
  if (!(whole < 0)) return {false, std::string(degrees), std::string(minutes), std::string(seconds)};
  // The angle is whole + minutes/60 + seconds/3600 with whole <= -1, so its
  // absolute value is (-whole - 1) degrees, (59 - minutes) minutes and
  // (60 - seconds) seconds, carried where the seconds or then the minutes
  // reach 60. Each part has at most kMostSecondsDecimals decimals, and the
  // seconds' text rounds the double of 60 - seconds, within 1e-14 of that,
  // back to it.
  double magnitude_degrees = -whole - 1;
  double magnitude_minutes = 59 - number(minutes);
  double magnitude_seconds = 60 - number(seconds);
  if (magnitude_seconds == 60) {
    magnitude_seconds = 0;
    magnitude_minutes += 1;
  }
  if (magnitude_minutes == 60) {
    magnitude_minutes = 0;
    magnitude_degrees += 1;
  }
  return {true, NumberText(magnitude_degrees, kDecimalPoint), NumberText(magnitude_minutes, kDecimalPoint),
          FormatFixed(magnitude_seconds, seconds_decimals, kDecimalPoint)};
}

std::string HemisphereDmsText(const AngleMagnitude& magnitude, char positive, char negative) {
  const auto two_digits = [](const std::string& whole_first) {
    const std::size_t whole_digits = std::min(whole_first.find('.'), whole_first.size());
    return std::string(whole_digits < 2 ? 2 - whole_digits : 0, '0') + whole_first;
  };
  return magnitude.degrees + "\u00b0" + two_digits(magnitude.minutes) + "'" + two_digits(magnitude.seconds) + "\"" +
         (magnitude.negative ? negative : positive);
}

}  // namespace kcoord::numtext
