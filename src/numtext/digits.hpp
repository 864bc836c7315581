// The one digit writer of the fast paths, two digits at a time from the end
// of a buffer backwards, the one table of powers of ten, and the layout of a
// decimal text that FormatFixed and NumberText share.
//
// Eight digits at a time in the lanes of a 64-bit word were measured in
// place of the pairs (fast_paths.hpp says how): 1.2 % more instructions per
// row on the grid run, 1.2 % fewer on the geographic one, so the plain
// pairs stay. Four digits at a time, then pairs: 0.1 % fewer on the grid
// run, 0.9 % more on the geographic one.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fast_paths.hpp"

namespace kcoord::numtext::fast {

/// 10^0 to 10^19: every power of ten below 2^64.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

/// "00" to "99": two digits for one division by 100.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

inline void WritePair(char* at, std::uint64_t pair) {
  std::memcpy(at, &kDigitPairs[static_cast<std::size_t>(2 * pair)], 2);
}

/// Writes the last `count` digits of `value` (leading zeros included) so that
/// they end at `end`, and leaves in `value` what is above them; returns where
/// they begin.
inline char* WriteLowDigitsBackward(char* end, std::uint64_t& value, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    WritePair(end, value % 100);
    value /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

/// Writes the digits of `value` (at least one, no leading zeros) so that they
/// end at `end`; returns where they begin.
inline char* WriteWholeBackward(char* end, std::uint64_t value) {
  while (value >= 100) {
    end -= 2;
    WritePair(end, value % 100);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    WritePair(end, value);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

/// Writes the separator at `at`; returns the end of it.
inline char* WriteSeparator(char* at, std::string_view separator) {
  for (const char c : separator) *at++ = c;
  return at;
}

/// Writes the text of whole + fraction / 10^decimals, with `decimals`
/// digits after the separator (none and no separator when `decimals` is
/// 0), so that it ends at `end`; returns where it begins. A `fraction` of
/// 10^decimals or more carries its excess into the whole part.
inline char* WriteDecimalBackward(char* end, std::uint64_t whole, std::uint64_t fraction, int decimals,
                                  std::string_view separator) {
  char* first = end;
  if (decimals > 0) {
    first = WriteLowDigitsBackward(first, fraction, decimals);
    first -= separator.size();
    WriteSeparator(first, separator);
  }
  return WriteWholeBackward(first, whole + fraction);
}

/// A decimal text as its parts: whole + fraction / 10^decimals, and its
/// sign. Either `whole` is 0 or `fraction` is below 10^decimals, so that
/// the whole part's digits are known before they are written.
struct DecimalParts {
  std::uint64_t whole;
  std::uint64_t fraction;
  int decimals;
  bool minus;
};

/// The number of decimal digits of `value`, at least one: the digits of
/// floor(log10(2) * bit width), one more when `value` reaches the next
/// power of ten.
inline int DigitCount(std::uint64_t value) {
  const std::uint64_t nonzero = value | 1;  // the same count, and one digit for 0
  const int estimate = (static_cast<int>(std::bit_width(nonzero)) * 1233) >> 12;
  return estimate + (nonzero >= kPowersOfTen[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

/// The text of `parts` with `separator` as a std::string.
inline std::string TextOf(const DecimalParts& parts, std::string_view separator) {
  // Room for a sign, 20 whole digits, the separator and 19 decimals.
  std::array<char, 1 + 20 + kMaxInlineSeparatorBytes + 19> buffer;
  char* const end = buffer.data() + buffer.size();
  char* first = WriteDecimalBackward(end, parts.whole, parts.fraction, parts.decimals, separator);
  if (parts.minus) *--first = '-';
  return std::string(first, static_cast<std::size_t>(end - first));
}

/// Writes the text of `parts` with `separator` at `to`, where it ends up
/// without a copy; returns its end, or nullptr when it does not fit before
/// `room_end`. A text built elsewhere and copied would be read back, a word
/// at a time, right after its digits were stored two at a time, and that
/// load waits until the stores have left the store buffer (perf: a third of
/// FormatFixed's time on it). Against TextOf() and a copy of its text:
/// Gain (bench/kcoord_tricks.py, KCOORD_PLAIN_WRITE_IN_PLACE): grid 4.2 %, EPSG 3.0 %, geographic 4.9 %,
/// grid 4 jobs 5.1 %.
inline char* WriteText(char* to, char* room_end, const DecimalParts& parts, std::string_view separator) {
  const int whole_digits = parts.whole != 0 ? DigitCount(parts.whole)
                                            : std::max(1, DigitCount(parts.fraction) - parts.decimals);
  const std::size_t size = static_cast<std::size_t>(parts.minus) + static_cast<std::size_t>(whole_digits) +
                           (parts.decimals > 0 ? separator.size() + static_cast<std::size_t>(parts.decimals) : 0);
  if (static_cast<std::size_t>(room_end - to) < size) return nullptr;
  char* const end = to + size;
  char* const first = WriteDecimalBackward(end, parts.whole, parts.fraction, parts.decimals, separator);
  if (parts.minus) first[-1] = '-';
  return end;
}

}  // namespace kcoord::numtext::fast
