#include "kcoord/numtext/number_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "kcoord/geodesy/arithmetic_fault.hpp"

namespace geodesy {
namespace {

__extension__ using Uint128 = unsigned __int128;

// Digits are packed into and read from machine words with the first digit in
// the lowest byte.
static_assert(std::endian::native == std::endian::little, "the word-wide digit code assumes little-endian");

constexpr int kMaxFixedDecimals = 20;
constexpr int kSignificantDigits = 15;
constexpr int kPlainExponentMin = -5;
constexpr int kPlainExponentMax = 14;
constexpr double kTwoTo53 = 0x1p53;  // from here on every double is a whole number

// Room for the 309 whole digits of the largest double, a point and the
// decimals, or a 17-digit mantissa with its exponent.
using Buffer = std::array<char, 360>;

// The texts of the common cases are put together on the stack and copied into
// the std::string once. A separator longer than this takes the general path.
constexpr std::size_t kShortSeparator = 16;

// The largest scale of ScaleExactly: 5^27 is below 2^63.
constexpr int kMaxScale = 27;

constexpr std::array<std::uint64_t, kMaxScale + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kMaxScale + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

constexpr std::array<std::uint64_t, 20> kPowersOfTen64 = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

constexpr std::uint64_t kTenTo14 = 100000000000000;
constexpr std::uint64_t kTenTo15 = 1000000000000000;
constexpr std::uint64_t kTenTo19 = 10000000000000000000U;

// Twice magnitude * 10^scale, computed exactly and cut to a whole number:
// the last bit is the half, so (twice + 1) / 2 rounds halves away from zero
// and twice / 2 is the whole part. A double below 2^53 is M * 2^E with
// M < 2^53, so the product is M * 5^scale * 2^(scale + E + 1), which fits in
// 128 bits: magnitude < 2^53 with scale <= 20, or a result of at most 17
// digits with scale <= 27.
inline Uint128 TwiceScaled(double magnitude, int scale) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased_exponent = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // of the last mantissa bit, for subnormals
  if (biased_exponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased_exponent - 1075;
  }
  const Uint128 product = Uint128{mantissa} * kPowersOfFive[static_cast<std::size_t>(scale)];
  const int shift = -exponent - scale - 1;  // the product is divided by 2^shift
  if (shift <= 0) return product << -shift;
  if (shift > 127) return 0;  // below half a unit: the product is under 2^117
  return product >> shift;
}

// magnitude * 10^decimals rounded to a whole number, halves away from zero,
// computed exactly. Empty for magnitudes from 2^53 up, which are whole numbers.
std::optional<Uint128> ScaledUnits(double magnitude, int decimals) {
  if (magnitude >= kTwoTo53) return std::nullopt;
  return (TwiceScaled(magnitude, decimals) + 1) >> 1;
}

// "00" to "99": two digits for one division.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the two digits of `pair` (below 100) at `at`.
inline void WritePair(char* at, std::uint64_t pair) { std::memcpy(at, &kDigitPairs[2 * pair], 2); }

// Writes the decimal digits of `value` so that they end at `end`; returns
// where they begin.
template <typename Unsigned>
char* WriteDigitsBackward(char* end, Unsigned value) {
  while (value >= 100) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  }
  if (value >= 10) {
    const auto pair = static_cast<std::size_t>(value) * 2;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  } else {
    *--end = static_cast<char>('0' + static_cast<int>(value));
  }
  return end;
}

char* WriteDigitsBackward(char* end, Uint128 value) {
  // Most values fit in 64 bits, where division by a constant is a multiplication.
  if (value <= UINT64_MAX) return WriteDigitsBackward(end, static_cast<std::uint64_t>(value));
  return WriteDigitsBackward<Uint128>(end, value);
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kTenTo8 = 100000000;

inline void Store8(char* at, std::uint64_t bytes) { std::memcpy(at, &bytes, 8); }
inline void Store4(char* at, std::uint32_t bytes) { std::memcpy(at, &bytes, 4); }
inline std::uint64_t Load8(const char* at) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, 8);
  return bytes;
}

// The 8 decimal digits of `value` (below 10^8, leading zeros included) as
// byte values 0 to 9, the first digit in the lowest byte (the text order in
// memory on a little-endian machine). Within a word, every step divides the
// lanes at once: 4 + 4 digits, then 2 + 2 in each half, then 1 + 1.
inline std::uint64_t EightDigits(std::uint32_t value) {
  const std::uint64_t high = value / 10000;
  const std::uint64_t fours = high | (std::uint64_t{value - static_cast<std::uint32_t>(high) * 10000} << 32);
  // x / 100 is (x * 10486) >> 20 for x below 10^4.
  const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007F;
  const std::uint64_t twos = hundreds | ((fours - hundreds * 100) << 16);
  // x / 10 is (x * 103) >> 10 for x below 100.
  const std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000F;
  return tens | ((twos - tens * 10) << 8);
}

// The 4 decimal digits of `value` (below 10^4) as text, in memory order.
inline std::uint32_t FourDigitsText(std::uint32_t value) {
  const std::uint32_t hundreds = (value * 5243) >> 19;  // value / 100 for value below 10^4
  const std::uint32_t twos = hundreds | ((value - hundreds * 100) << 16);
  const std::uint32_t tens = ((twos * 103) >> 10) & 0x000F000F;
  return (tens | ((twos - tens * 10) << 8)) + 0x30303030;
}

// The digits of `value` (at least one, no leading zeros) ending at `end`;
// writes up to 16 bytes before `end`.
inline char* WriteWholeBackward(char* end, std::uint64_t value) {
  if (value < 100) {
    if (value < 10) {
      *--end = static_cast<char>('0' + value);
      return end;
    }
    end -= 2;
    WritePair(end, value);
    return end;
  }
  if (value < 10000) {
    Store4(end - 4, FourDigitsText(static_cast<std::uint32_t>(value)));
    return end - (value < 1000 ? 3 : 4);
  }
  if (value >= kTenTo8) {
    const std::uint64_t high = value / kTenTo8;
    Store8(end - 8, EightDigits(static_cast<std::uint32_t>(value - high * kTenTo8)) + kEveryByte * '0');
    end -= 8;
    value = high;  // below 2^64 / 10^8: at most 11 digits; here at most 8
  }
  const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(value));
  Store8(end - 8, digits + kEveryByte * '0');
  // The leading zeros are the zero bytes at the low end.
  return end - (8 - static_cast<unsigned>(std::countr_zero(digits)) / 8);
}

// Exactly `count` digits (0 to 19) of `value` (below 10^count, leading zeros
// written) ending at `end`; writes up to 8 bytes before the first digit.
inline char* WriteFixedBackward(char* end, std::uint64_t value, int count) {
  while (count >= 8) {
    const std::uint64_t high = value / kTenTo8;
    end -= 8;
    Store8(end, EightDigits(static_cast<std::uint32_t>(value - high * kTenTo8)) + kEveryByte * '0');
    value = high;
    count -= 8;
  }
  if (count > 4) {
    Store8(end - 8, EightDigits(static_cast<std::uint32_t>(value)) + kEveryByte * '0');
  } else if (count > 0) {
    Store4(end - 4, FourDigitsText(static_cast<std::uint32_t>(value)));
  }
  return end - count;
}

// The text [first, first + size) as a std::string; 15 bytes from `first`
// must be readable. A short text is copied as 15 bytes and cut, which is a
// copy of a known size instead of a call of memcpy.
[[gnu::always_inline]] inline std::string MakeString(const char* first, std::size_t size) {
  // One named object, built in place in either branch, so that it is the
  // returned one (no move of a local string).
  std::string out = size <= 15 ? std::string(first, 15) : std::string(first, size);
  out.resize(size);
  return out;
}

// The separator put in just before `end`.
inline char* WriteSeparatorBackward(char* end, std::string_view separator) {
  if (separator.size() == 1) {
    *--end = separator.front();
    return end;
  }
  end -= separator.size();
  for (std::size_t i = 0; i < separator.size(); ++i) end[i] = separator[i];
  return end;
}

inline char* WriteSeparator(char* at, std::string_view separator) {
  if (separator.size() == 1) {
    *at = separator.front();
    return at + 1;
  }
  for (std::size_t i = 0; i < separator.size(); ++i) at[i] = separator[i];
  return at + separator.size();
}

char* ToChars(char* first, char* last, double magnitude, std::chars_format format, int precision) {
  const auto result = std::to_chars(first, last, magnitude, format, precision);
  if (result.ec != std::errc{}) throw std::length_error("number text buffer too small");
  return result.ptr;
}

// True when `magnitude` lies exactly halfway between two multiples of
// 10^-position, where the round-to-nearest-even of std::to_chars and the
// halves-away-from-zero of this system part ways.
bool IsExactTie(double magnitude, int position) {
  if (position >= 0) {
    // Halfway exactly when magnitude * 2^(position+1) is an odd whole number
    // (5^position is odd); the scaling by a power of two is exact.
    const double scaled = std::ldexp(magnitude, position + 1);
    return scaled < kTwoTo53 && scaled == std::floor(scaled) && std::floor(scaled / 2) * 2 != scaled;
  }
  // Rounding to tens, hundreds, ...: only whole numbers below 2^53 can be ties.
  if (magnitude >= kTwoTo53 || magnitude != std::floor(magnitude)) return false;
  std::uint64_t unit = 1;
  for (int i = 0; i < -position; ++i) unit *= 10;
  const auto twice = static_cast<std::uint64_t>(magnitude) * 2;
  return twice % unit == 0 && (twice / unit) % 2 == 1;
}

// The significant digits of a magnitude rounded to kSignificantDigits,
// halves away from zero, trailing zeros dropped, with the decimal exponent of
// the first digit.
struct Significand {
  std::array<char, kSignificantDigits> digits;
  int count;
  int exponent;
};

// Reads the digits and the exponent of std::to_chars' scientific form.
Significand ReadScientific(const char* first, const char* last) {
  Significand s{};
  const char* mark = std::find(first, last, 'e');
  for (const char* c = first; c != mark && s.count < kSignificantDigits; ++c) {
    if (*c != '.') s.digits[static_cast<std::size_t>(s.count++)] = *c;
  }
  std::from_chars(mark + (mark[1] == '+' ? 2 : 1), last, s.exponent);
  return s;
}

// RoundSignificant for any magnitude, through std::to_chars.
Significand RoundSignificantGeneral(double magnitude) {
  Buffer buffer;
  char* const first = buffer.data();
  char* const limit = buffer.data() + buffer.size();
  // With one digit more than kept, the text is exact whenever the value is an
  // exact tie, and its exponent is then the value's own.
  const char* last = ToChars(first, limit, magnitude, std::chars_format::scientific, kSignificantDigits);
  Significand s = ReadScientific(first, last);
  if (IsExactTie(magnitude, kSignificantDigits - 1 - s.exponent)) {
    // The dropped digit is the 5 of the tie: round the kept ones up.
    auto digit = s.digits.begin() + s.count;
    while (digit != s.digits.begin() && *(digit - 1) == '9') *--digit = '0';
    if (digit == s.digits.begin()) {
      s.digits[0] = '1';
      ++s.exponent;
    } else {
      ++*(digit - 1);
    }
  } else {
    last = ToChars(first, limit, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
    s = ReadScientific(first, last);
  }
  while (s.count > 1 && s.digits[static_cast<std::size_t>(s.count - 1)] == '0') --s.count;
  return s;
}

// From 1e-12 up the first digit of a double is at 10^-13 or higher, so the
// 15 significant digits need a scale of at most 27.
constexpr double kExactSignificantMin = 1e-12;

// The 15 significant digits of a magnitude from kExactSignificantMin to below
// 1e15, rounded exactly with halves away from zero.
struct ExactSignificand {
  std::uint64_t digits;  ///< 15 digits (10^14 to 10^15 - 1)
  int exponent;          ///< the decimal exponent of the first digit
};

inline ExactSignificand RoundSignificant(double magnitude) {
  // The exponent of the first digit from the binary exponent: magnitude lies
  // in [2^b, 2^(b+1)), so floor(log10(magnitude)) is floor((b+1)*log10(2)) or
  // one less (1233 / 4096 is log10(2) closely enough for |b| < 600).
  const int binary_exponent = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
  int exponent = std::min(((binary_exponent + 1) * 1233) >> 12, kPlainExponentMax);
  Uint128 twice = TwiceScaled(magnitude, kSignificantDigits - 1 - exponent);
  while ((twice >> 1) < kTenTo14) {
    --exponent;
    twice = TwiceScaled(magnitude, kSignificantDigits - 1 - exponent);
  }
  const auto digits = static_cast<std::uint64_t>((twice + 1) >> 1);
  if (digits == kTenTo15) return {kTenTo14, exponent + 1};
  return {digits, exponent};
}

constexpr std::array<double, 23> kPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

// FormatFixed for every value, decimal count and separator: whole numbers
// from 2^53 up through std::to_chars, long separators.
[[gnu::noinline]] std::string FormatFixedGeneral(double value, int decimals, std::string_view decimal_separator) {
  if (!std::isfinite(value)) throw ArithmeticFault("FormatFixed");
  if (decimals < 0 || decimals > kMaxFixedDecimals) throw std::invalid_argument("FormatFixed: decimals");
  const double magnitude = std::fabs(value);
  const auto fraction_count = static_cast<std::size_t>(decimals);
  Buffer digits;
  char* const end = digits.data() + digits.size();
  char* first = end;
  bool negative = value < 0;
  if (const std::optional<Uint128> units = ScaledUnits(magnitude, decimals)) {
    negative = negative && *units != 0;
    first = WriteDigitsBackward(end, *units);
    // At least one whole digit: small values get leading zeros.
    while (static_cast<std::size_t>(end - first) <= fraction_count) *--first = '0';
  } else {
    // A whole number: its exact digits, then zeros.
    first = digits.data();
    char* const whole_end = ToChars(first, end - fraction_count, magnitude, std::chars_format::fixed, 0);
    std::fill(whole_end, whole_end + fraction_count, '0');
    first = std::copy_backward(first, whole_end + fraction_count, end);
  }
  const auto digit_count = static_cast<std::size_t>(end - first);
  const std::size_t whole_count = digit_count - fraction_count;

  std::string out(static_cast<std::size_t>(negative) + digit_count + (decimals > 0 ? decimal_separator.size() : 0),
                  '0');
  char* c = out.data();
  if (negative) *c++ = '-';
  c = std::copy(first, first + whole_count, c);
  if (decimals > 0) {
    c = std::copy(decimal_separator.begin(), decimal_separator.end(), c);
    std::copy(first + whole_count, end, c);
  }
  return out;
}

// NumberText for magnitudes outside the range of the exact significand (below
// kExactSignificantMin or from 1e15 up) or long separators, through
// std::to_chars.
std::string NumberTextGeneral(double value, std::string_view decimal_separator) {
  const double magnitude = std::fabs(value);
  std::string out;
  if (value < 0) out += '-';
  const Significand s = RoundSignificantGeneral(magnitude);
  const std::string_view digits(s.digits.data(), static_cast<std::size_t>(s.count));
  if (s.exponent < kPlainExponentMin || s.exponent > kPlainExponentMax) {
    out += digits.front();
    if (digits.size() > 1) {
      out += decimal_separator;
      out += digits.substr(1);
    }
    AppendExponent(out, s.exponent);
  } else if (s.exponent < 0) {
    out += '0';
    out += decimal_separator;
    out.append(static_cast<std::size_t>(-s.exponent - 1), '0');
    out += digits;
  } else {
    const auto whole_count = static_cast<std::size_t>(s.exponent) + 1;
    if (digits.size() <= whole_count) {
      out += digits;
      out.append(whole_count - digits.size(), '0');
    } else {
      out += digits.substr(0, whole_count);
      out += decimal_separator;
      out += digits.substr(whole_count);
    }
  }
  return out;
}

// Where the parts of a text of the accepted form lie, for the general reading.
struct NumberForm {
  std::string_view text;  ///< without the blanks around
  std::size_t whole_begin, whole_end, fraction_begin, exponent_begin;
  bool signed_text, negative, has_separator;
  long exponent;
};

// ParseNumber through std::from_chars, for what the one correctly rounded
// operation cannot do.
NumberParse ReadGeneral(const NumberForm& form, std::string_view decimal_separator) {
  const std::string_view text = form.text;
  // std::from_chars reads "." as the separator and no leading "+".
  std::string normal;
  std::string_view readable = text.substr(form.signed_text && !form.negative ? 1 : 0);
  if (form.has_separator && decimal_separator != ".") {
    normal.reserve(text.size());
    if (form.negative) normal += '-';
    normal.append(text.substr(form.whole_begin, form.whole_end - form.whole_begin));
    normal += '.';
    normal.append(text.substr(form.fraction_begin));
    readable = normal;
  }
  double value = 0;
  const auto result = std::from_chars(readable.data(), readable.data() + readable.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the largest double, or below the smallest: decide by the decimal
    // exponent of the first significant digit.
    const std::string_view mantissa_digits = text.substr(form.whole_begin, form.exponent_begin - form.whole_begin);
    long first_digit_exponent = static_cast<long>(form.whole_end - form.whole_begin);
    for (const char c : mantissa_digits) {
      if (c >= '1' && c <= '9') break;
      if (c == '0') --first_digit_exponent;
    }
    if (first_digit_exponent + form.exponent > 0) return {NumberParse::Status::kOutOfRange, 0.0};
    return {NumberParse::Status::kOk, form.negative ? -0.0 : 0.0};
  }
  if (result.ec != std::errc{} || result.ptr != readable.data() + readable.size()) {
    return {NumberParse::Status::kNotANumber, 0.0};
  }
  return {NumberParse::Status::kOk, value};
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// How many of the bytes of `word`, from the lowest up (the text order in
// memory on a little-endian machine), are ASCII digits before the first that
// is not: 0 to 8. A byte is a digit when its XOR with '0' is 0 to 9: a zero
// high nibble, and a low nibble that does not carry when 6 is added.
inline int LeadingDigitBytes(std::uint64_t word) {
  const std::uint64_t values = word ^ (kEveryByte * '0');
  const std::uint64_t high = values & (kEveryByte * 0xF0);
  const std::uint64_t carry = ((values & (kEveryByte * 0x0F)) + kEveryByte * 6) & (kEveryByte * 0xF0);
  return std::countr_zero(high | carry) / 8;
}

// The number that the first `count` (1 to 8) bytes of `word` spell, when they
// are digits: they are moved to the high end, so that the bytes below are
// leading zeros, and joined two by two, four by four and eight.
inline std::uint64_t DigitBytesValue(std::uint64_t word, int count) {
  std::uint64_t v = (word & (kEveryByte * 0x0F)) << (8 * (8 - count));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}

// Reads the digits from `c` on, up to `last`: mantissa becomes
// mantissa * 10 + digit for each (modulo 2^64); returns where they end.
// `text_first` is where the text begins: 8 bytes are read at a time, ending at
// `last` when fewer than 8 are left.
inline const char* ReadDigits(const char* c, const char* last, const char* text_first, std::uint64_t& mantissa) {
  for (;;) {
    const auto room = last - c;
    std::uint64_t word;
    if (room >= 8) {
      word = Load8(c);
    } else if (room == 0) {
      return c;
    } else if (last - text_first >= 8) {
      word = Load8(last - 8) >> (8 * (8 - room));  // zero bytes, which are no digits, after `last`
    } else {
      for (; c != last; ++c) {
        const unsigned digit = static_cast<unsigned char>(*c) - unsigned{'0'};
        if (digit > 9) break;
        mantissa = mantissa * 10 + digit;
      }
      return c;
    }
    const int count = LeadingDigitBytes(word);
    if (count == 0) return c;
    mantissa = mantissa * kPowersOfTen64[static_cast<std::size_t>(count)] + DigitBytesValue(word, count);
    c += count;
    if (count < 8) return c;
  }
}

// FormatFixed for a decimal count that the conversions show (below
// kMaxFixedDecimals), fixed at compile time, so that the unit, the scaling and
// the layout of the decimals are constants. Takes magnitudes
// from 2^-11 up to 2^52 (with at most 63 bits after the point) and separators
// of at most kShortSeparator bytes; hands any other value to the general path.
template <int kDecimals>
[[gnu::always_inline]] inline std::string FormatFixedShort(double value, std::string_view decimal_separator) {
  constexpr std::uint64_t kUnit = kPowersOfTen64[kDecimals];
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int fraction_bits = 1075 - static_cast<int>((bits >> 52) & 0x7FF);
  if (static_cast<unsigned>(fraction_bits - 1) >= 63) [[unlikely]] {
    return FormatFixedGeneral(value, kDecimals, decimal_separator);
  }
  // The magnitude is mantissa / 2^fraction_bits: the whole part and the
  // fraction as a 64-bit binary fraction are both exact, and the fraction
  // times the unit splits into the scaled digits (the high word) and what is
  // left below them (the low word, whose top bit is the half that rounds up).
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  std::uint64_t whole = mantissa >> fraction_bits;
  const Uint128 scaled = Uint128{mantissa << (64 - fraction_bits)} * kUnit;
  std::uint64_t fraction = static_cast<std::uint64_t>(scaled >> 64) + (static_cast<std::uint64_t>(scaled) >> 63);
  if (fraction == kUnit) {
    ++whole;
    fraction = 0;
  }
  // Room for what the writers put before the text (8 bytes at most), a sign,
  // the 16 whole digits of 2^53, the separator and 19 decimals; then the
  // 15 bytes MakeString reads.
  constexpr std::size_t kRoom = 8 + 1 + 16 + kShortSeparator + kMaxFixedDecimals - 1;
  std::array<char, kRoom + 16> buffer;
  char* const end = buffer.data() + kRoom;
  std::memset(end, 0, 16);
  char* first = WriteFixedBackward(end, fraction, kDecimals);
  if constexpr (kDecimals > 0) first = WriteSeparatorBackward(first, decimal_separator);
  first = WriteWholeBackward(first, whole);
  if ((bits >> 63) != 0 && (whole | fraction) != 0) *--first = '-';
  return MakeString(first, static_cast<std::size_t>(end - first));
}

// A separator that cannot be taken for a digit, a sign or a blank, so that
// ReadShortDecimal reads a text as the general path does.
inline bool IsPlainSeparator(std::string_view separator) {
  if (separator.size() != 1) return false;
  const char c = separator.front();
  return !(c >= '0' && c <= '9') && c != '+' && c != '-' && !IsBlank(c);
}

// The usual text of a box or a file cell: an optional minus and at most
// kSignificantDigits digits with at most one separator among them, nothing
// else, read in a single pass. The digits make a whole number below 2^53, so
// the value is the one correctly rounded division of the general path. Empty
// for any other text, which the general path reads.
inline std::optional<double> ReadShortDecimal(std::string_view text, char separator) {
  const char* c = text.data();
  const char* const last = c + text.size();
  const bool negative = c != last && *c == '-';
  if (negative) ++c;
  if (last - c > kSignificantDigits + 1) return std::nullopt;
  std::uint64_t mantissa = 0;
  int digits = 0;
  const char* separator_at = nullptr;
  for (; c != last; ++c) {
    const unsigned digit = static_cast<unsigned char>(*c) - unsigned{'0'};
    if (digit <= 9) {
      mantissa = mantissa * 10 + digit;
      ++digits;
    } else if (*c == separator && separator_at == nullptr) {
      separator_at = c;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || digits > kSignificantDigits) return std::nullopt;
  const auto number = static_cast<double>(mantissa);
  if (separator_at == nullptr) return negative ? -number : number;
  const double value = number / kPowersOfTen[static_cast<std::size_t>(last - separator_at - 1)];
  return negative ? -value : value;
}

}  // namespace

// Flattened, so that the digit writers are expanded into each decimal count's
// case instead of called.
[[gnu::flatten]] std::string FormatFixed(double value, int decimals, std::string_view decimal_separator) {
  if (decimal_separator.size() <= kShortSeparator) {
    switch (decimals) {
      case 4:
        return FormatFixedShort<4>(value, decimal_separator);
      case 5:
        return FormatFixedShort<5>(value, decimal_separator);
      case 10:
        return FormatFixedShort<10>(value, decimal_separator);
      default:
        break;
    }
  }
  return FormatFixedGeneral(value, decimals, decimal_separator);
}

std::string NumberText(double value, std::string_view decimal_separator) {
  if (!std::isfinite(value)) throw ArithmeticFault("NumberText");
  if (value == 0) return "0";
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e15) return NumberTextGeneral(value, decimal_separator);
  // Room for a sign, "0", the separator, 4 zeros and 15 digits at most, or a
  // mantissa of 15 digits with a separator and "E-13"; then the 16 bytes that
  // the copies of the digits and MakeString may read or write beyond.
  constexpr std::size_t kRoom = 1 + 1 + kShortSeparator + 4 + kSignificantDigits + 4;
  std::array<char, kRoom + 16> buffer;
  const auto whole = static_cast<std::uint64_t>(magnitude);
  if (whole < 1000 && value > 0 && static_cast<double>(whole) == magnitude) {
    // Whole degrees and minutes: written into the string itself, not copied
    // from a buffer just written, which the copy would have to wait for.
    if (whole < 10) return std::string(1, static_cast<char>('0' + whole));
    if (whole < 100) return std::string(&kDigitPairs[2 * whole], 2);
    // The three digits and the terminating zero are put together in a
    // register and stored at once: stored one by one, they would be read
    // back at once.
    std::uint16_t pair;
    std::memcpy(&pair, &kDigitPairs[2 * (whole % 100)], 2);
    const auto bytes = static_cast<std::uint32_t>('0' + whole / 100) | (std::uint32_t{pair} << 8);
    std::string out(3, '0');
    std::memcpy(out.data(), &bytes, sizeof bytes);
    return out;
  }
  if (static_cast<double>(whole) == magnitude) {
    // A whole number of at most 15 digits shows as it is.
    char* const end = buffer.data() + kRoom;
    std::memset(end, 0, 16);
    char* first = WriteWholeBackward(end, whole);
    if (value < 0) *--first = '-';
    return MakeString(first, static_cast<std::size_t>(end - first));
  }
  if (magnitude < kExactSignificantMin || decimal_separator.size() > kShortSeparator) {
    return NumberTextGeneral(value, decimal_separator);
  }

  const ExactSignificand s = RoundSignificant(magnitude);
  // The 15 digits as text in digit_text[1..16), and how many of them are kept:
  // the trailing zeros (the zero bytes at the high end) are dropped.
  const std::uint64_t high = s.digits / kTenTo8;
  const std::uint64_t high_digits = EightDigits(static_cast<std::uint32_t>(high));
  const std::uint64_t low_digits = EightDigits(static_cast<std::uint32_t>(s.digits - high * kTenTo8));
  std::array<char, 32> digit_text;
  Store8(digit_text.data(), high_digits + kEveryByte * '0');
  Store8(digit_text.data() + 8, low_digits + kEveryByte * '0');
  std::memset(digit_text.data() + 16, 0, 16);
  const char* const digits = digit_text.data() + 1;
  const int trailing_zeros =
      low_digits != 0 ? std::countl_zero(low_digits) / 8 : 8 + std::countl_zero(high_digits) / 8;
  const auto count = static_cast<std::size_t>(kSignificantDigits - trailing_zeros);

  char* c = buffer.data();
  if (value < 0) *c++ = '-';
  if (s.exponent < kPlainExponentMin || s.exponent > kPlainExponentMax) {
    *c++ = digits[0];
    if (count > 1) {
      c = WriteSeparator(c, decimal_separator);
      std::memcpy(c, digits + 1, 16);
      c += count - 1;
    }
    // Exponents from -13 to -6, or +15.
    *c++ = 'E';
    *c++ = s.exponent < 0 ? '-' : '+';
    const int exponent = s.exponent < 0 ? -s.exponent : s.exponent;
    WritePair(c, static_cast<std::uint64_t>(exponent));
    c += 2;
  } else if (s.exponent < 0) {
    *c++ = '0';
    c = WriteSeparator(c, decimal_separator);
    std::memset(c, '0', 4);
    c += -s.exponent - 1;
    std::memcpy(c, digits, 16);
    c += count;
  } else {
    const auto whole_count = static_cast<std::size_t>(s.exponent) + 1;
    std::memcpy(c, digits, 16);
    if (count <= whole_count) {
      // Only zeros after the whole part: no separator.
      std::memset(c + count, '0', 16);
      c += whole_count;
    } else {
      c += whole_count;
      c = WriteSeparator(c, decimal_separator);
      std::memcpy(c, digits + whole_count, 16);
      c += count - whole_count;
    }
  }
  return MakeString(buffer.data(), static_cast<std::size_t>(c - buffer.data()));
}

NumberParse ParseNumber(std::string_view text, std::string_view decimal_separator) {
  if (IsPlainSeparator(decimal_separator)) {
    if (const std::optional<double> value = ReadShortDecimal(text, decimal_separator.front())) {
      return {NumberParse::Status::kOk, *value};
    }
  }
  constexpr NumberParse kNotANumber{NumberParse::Status::kNotANumber, 0.0};
  const char* first = text.data();
  const char* last = first + text.size();
  // Blanks around a number are rare: one look at either end rules them out.
  if (first != last && (IsBlank(*first) || IsBlank(last[-1]))) [[unlikely]] {
    while (first != last && IsBlank(*first)) ++first;
    while (last != first && IsBlank(last[-1])) --last;
  }

  // One pass: validate the form and gather the digits from the first that is
  // not a zero on (the significant ones), counted; the mantissa is their
  // value while they are at most kSignificantDigits.
  const char* c = first;
  const bool signed_text = c != last && (*c == '+' || *c == '-');
  const bool negative = signed_text && *c == '-';
  if (signed_text) ++c;
  std::uint64_t mantissa = 0;
  const char* const whole_begin = c;
  while (c != last && *c == '0') ++c;
  const char* significant_begin = c;
  c = ReadDigits(c, last, text.data(), mantissa);
  auto significant = static_cast<std::size_t>(c - significant_begin);
  const char* const whole_end = c;
  const char* fraction_begin = c;
  bool has_separator = false;
  if (decimal_separator.size() == 1) {
    has_separator = c != last && *c == decimal_separator.front();
  } else if (!decimal_separator.empty()) {
    has_separator = static_cast<std::size_t>(last - c) >= decimal_separator.size() &&
                    std::memcmp(c, decimal_separator.data(), decimal_separator.size()) == 0;
  }
  if (has_separator) {
    c += decimal_separator.size();
    fraction_begin = c;
    if (significant == 0) {
      while (c != last && *c == '0') ++c;
    }
    significant_begin = c;
    c = ReadDigits(c, last, text.data(), mantissa);
    significant += static_cast<std::size_t>(c - significant_begin);
  }
  const char* const fraction_end = c;
  if (whole_end == whole_begin && fraction_end == fraction_begin) return kNotANumber;
  const char* const exponent_begin = c;
  long exponent = 0;
  if (c != last && (*c == 'e' || *c == 'E')) {
    ++c;
    const bool exponent_negative = c != last && *c == '-';
    if (c != last && (*c == '+' || *c == '-')) ++c;
    const char* const digits_begin = c;
    for (; c != last && *c >= '0' && *c <= '9'; ++c) {
      if (exponent < 100000) exponent = exponent * 10 + (*c - '0');
    }
    if (c == digits_begin) return kNotANumber;
    if (exponent_negative) exponent = -exponent;
  }
  if (c != last) return kNotANumber;

  // The decimal in one correctly rounded operation, where that is exact: at
  // most 15 significant digits make a whole number below 2^53, and powers of
  // ten up to 10^22 are doubles, so a single multiplication or division
  // rounds the true value once.
  const long scale = exponent - static_cast<long>(fraction_end - fraction_begin);
  constexpr auto kLastPower = static_cast<long>(kPowersOfTen.size()) - 1;
  if (significant <= kSignificantDigits && scale >= -kLastPower && scale <= kLastPower) {
    const auto number = static_cast<double>(mantissa);
    const double exact = scale < 0 ? number / kPowersOfTen[static_cast<std::size_t>(-scale)]
                                   : number * kPowersOfTen[static_cast<std::size_t>(scale)];
    return {NumberParse::Status::kOk, negative ? -exact : exact};
  }

  const auto at = [first](const char* p) { return static_cast<std::size_t>(p - first); };
  const NumberForm form{std::string_view(first, at(last)),
                        at(whole_begin),
                        at(whole_end),
                        at(fraction_begin),
                        at(exponent_begin),
                        signed_text,
                        negative,
                        has_separator,
                        exponent};
  return ReadGeneral(form, decimal_separator);
}

}  // namespace geodesy
