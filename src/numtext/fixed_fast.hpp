// FormatFixed for the decimal counts that the conversions show (4 for
// metres, 5 for seconds, 10 for degrees) on the magnitudes they meet.
// Gain (bench/kcoord_tricks.py, KCOORD_PLAIN_FIXED_TEXT): grid 182.4 %, EPSG 79.0 %, geographic 254.9 %,
// grid 4 jobs 158.7 %, against the reference for these too.
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

#include "digits.hpp"
#include "fast_paths.hpp"

namespace kcoord::numtext::fast {

/// True when FixedText takes `value` and `decimal_separator`: zero, and
/// magnitudes from 2^-11 up to (not including) 2^52, whose binary fraction
/// has 1 to 63 bits; separators of at most kMaxInlineSeparatorBytes.
inline bool TakesFixed(double value, std::string_view decimal_separator) {
  if constexpr (!kHasUint128) return false;
  const int fraction_bits = kLastBitBias - BiasedExponent(DoubleBits(value));
  return ((fraction_bits >= 1 && fraction_bits <= 63) || value == 0) &&
         decimal_separator.size() <= kMaxInlineSeparatorBytes;
}

#if defined(__SIZEOF_INT128__)

/// The parts of numtext::FormatFixed(value, kDecimals, decimal_separator),
/// for a decimal count fixed at compile time (so that the unit, the scaling
/// and the layout are constants) where TakesFixed(value, decimal_separator).
///
/// The magnitude is mantissa / 2^fraction_bits: the whole part and the
/// fraction as a 64-bit binary fraction are both exact, and the fraction
/// times 10^kDecimals splits into the decimals (the high word) and what is
/// left below them (the low word, whose top bit is the half that rounds up:
/// halves away from zero).
template <int kDecimals>
inline DecimalParts FixedParts(double value) {
  static_assert(kDecimals > 0 && kDecimals < 20, "10^kDecimals is a 64-bit number");
  constexpr std::uint64_t kUnit = kPowersOfTen[kDecimals];
  const auto bits = DoubleBits(value);
  // Zero, of either sign, as 0 / 2^1: a height on the same datum.
  const bool zero = (bits << 1) == 0;
  const int fraction_bits = zero ? 1 : kLastBitBias - BiasedExponent(bits);
  const std::uint64_t mantissa = zero ? 0 : Mantissa(bits);
  std::uint64_t whole = mantissa >> fraction_bits;
  const Uint128 scaled = Uint128{mantissa << (64 - fraction_bits)} * kUnit;
  std::uint64_t fraction = static_cast<std::uint64_t>(scaled >> 64) + (static_cast<std::uint64_t>(scaled) >> 63);
  if (fraction == kUnit) {
    ++whole;
    fraction = 0;
  }
  // A negative value that rounds to zero shows the zero, unsigned.
  return {whole, fraction, kDecimals, (bits >> 63) != 0 && (whole | fraction) != 0};
}

template <int kDecimals>
inline std::string FixedText(double value, std::string_view decimal_separator) {
  return TextOf(FixedParts<kDecimals>(value), decimal_separator);
}

#endif

}  // namespace kcoord::numtext::fast
