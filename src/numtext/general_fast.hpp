// NumberText for the magnitudes that are written in plain form without
// rounding across a power of ten: the decimal degrees and whole numbers
// that the conversions show, against the reference for these too.
// Gain (bench/kcoord_tricks.py, KCOORD_PLAIN_GENERAL_TEXT): grid 59.0 %, EPSG 26.6 %, geographic 80.8 %,
// grid 4 jobs 50.1 %.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "digits.hpp"
#include "fast_paths.hpp"

namespace kcoord::numtext::fast {

/// From here on the 15 significant digits round to 1E+15 or more.
inline constexpr double kGeneralMagnitudeLimit = 999999999999999.5;
/// From here on the first digit is at 10^-5 (2^-16 is 1.5e-5), so 15 digits
/// need at most 19 decimals: the scaled value fits 64 bits times 2^53.
inline constexpr double kGeneralMagnitudeMin = 0x1p-16;

/// True when GeneralText takes `value` and `decimal_separator`: zero, or a
/// magnitude from kGeneralMagnitudeMin up to (not including)
/// kGeneralMagnitudeLimit, and a separator of at most
/// kMaxInlineSeparatorBytes. Its text is in plain form.
inline bool TakesGeneral(double value, std::string_view decimal_separator) {
  if constexpr (!kHasUint128) return false;
  const double magnitude = std::fabs(value);
  return magnitude < kGeneralMagnitudeLimit && (magnitude >= kGeneralMagnitudeMin || magnitude == 0) &&
         decimal_separator.size() <= kMaxInlineSeparatorBytes;
}

#if defined(__SIZEOF_INT128__)

inline constexpr int kSignificantDigits = 15;
inline constexpr int kLastPlainExponent = 14;  // of the first digit
inline constexpr std::uint64_t kTenTo14 = kPowersOfTen[14];
inline constexpr std::uint64_t kTenTo15 = kPowersOfTen[15];

// Twice magnitude * 10^scale, cut to a whole number: its last bit is the
// half, so (twice + 1) / 2 rounds halves away from zero. The magnitude is
// mantissa * 2^exponent with mantissa below 2^53 and, from
// kGeneralMagnitudeMin to kGeneralMagnitudeLimit, exponent from -68 to -3,
// so mantissa * 10^scale (scale at most 19) is below 2^117 and the shift is
// 2 to 67 bits.
inline Uint128 TwiceScaled(double magnitude, int scale) {
  const auto bits = DoubleBits(magnitude);
  const int exponent = BiasedExponent(bits) - kLastBitBias;
  const Uint128 product = Uint128{Mantissa(bits)} * kPowersOfTen[static_cast<std::size_t>(scale)];
  return product >> (-exponent - 1);
}

// The 15 significant digits of a magnitude, rounded with halves away from
// zero.
struct Significand {
  std::uint64_t digits;  ///< 15 digits: 10^14 to 10^15 - 1
  int exponent;          ///< the decimal exponent of the first digit, -5 to 14
};

inline Significand RoundSignificant(double magnitude) {
  // The exponent of the first digit from the binary exponent: magnitude lies
  // in [2^b, 2^(b+1)), so floor(log10(magnitude)) is floor((b+1)*log10(2)) or
  // one less (1233 / 4096 is log10(2) closely enough for |b| < 600).
  const int binary_exponent = BiasedExponent(DoubleBits(magnitude)) - 1023;
  constexpr int kLog10Of2Times4096 = 1233;
  int exponent = std::min(((binary_exponent + 1) * kLog10Of2Times4096) >> 12, kLastPlainExponent);
  Uint128 twice = TwiceScaled(magnitude, kSignificantDigits - 1 - exponent);
  if ((twice >> 1) < kTenTo14) {
    --exponent;
    twice = TwiceScaled(magnitude, kSignificantDigits - 1 - exponent);
  }
  const auto digits = static_cast<std::uint64_t>((twice + 1) >> 1);
  if (digits == kTenTo15) return {kTenTo14, exponent + 1};
  return {digits, exponent};
}

/// The parts of numtext::NumberText(value, decimal_separator) where
/// TakesGeneral(value, decimal_separator).
inline DecimalParts GeneralParts(double value) {
  const double magnitude = std::fabs(value);
  // A whole number of at most 15 digits shows as it is, zero of either sign
  // as "0"; any other magnitude as its 15 significant digits without the
  // trailing zeros.
  auto whole = static_cast<std::uint64_t>(magnitude);
  std::uint64_t fraction = 0;
  int decimals = 0;
  if (static_cast<double>(whole) != magnitude) {
    const Significand s = RoundSignificant(magnitude);
    std::uint64_t digits = s.digits;
    int count = kSignificantDigits;
    while (digits % 10 == 0) {
      digits /= 10;
      --count;
    }
    decimals = count - 1 - s.exponent;
    if (decimals > 0) {
      // The digits above the decimals carry into the whole part as they are
      // written.
      whole = 0;
      fraction = digits;
    } else {
      whole = digits * kPowersOfTen[static_cast<std::size_t>(-decimals)];
      decimals = 0;
    }
  }
  return {whole, fraction, decimals, value < 0};
}

inline std::string GeneralText(double value, std::string_view decimal_separator) {
  return TextOf(GeneralParts(value), decimal_separator);
}

#endif

}  // namespace kcoord::numtext::fast
