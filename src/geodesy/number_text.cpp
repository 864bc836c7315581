#include "geodesy/number_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "geodesy/arithmetic_fault.hpp"

namespace geodesy {
namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr int kMaxFixedDecimals = 20;
constexpr int kSignificantDigits = 15;
constexpr int kPlainExponentMin = -5;
constexpr int kPlainExponentMax = 14;
constexpr double kTwoTo53 = 0x1p53;  // from here on every double is a whole number

// Room for the 309 whole digits of the largest double, a point and the
// decimals, or a 17-digit mantissa with its exponent.
using Buffer = std::array<char, 360>;

constexpr std::array<std::uint64_t, kMaxFixedDecimals + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kMaxFixedDecimals + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

// magnitude * 10^decimals rounded to a whole number, halves away from zero,
// computed exactly: a double below 2^53 is M * 2^E with M < 2^53 and E < 0,
// so the product is M * 5^decimals * 2^(decimals + E), which fits in 128 bits.
// Empty for magnitudes from 2^53 up, which are whole numbers.
std::optional<Uint128> ScaledUnits(double magnitude, int decimals) {
  if (magnitude >= kTwoTo53) return std::nullopt;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased_exponent = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // of the last mantissa bit, for subnormals
  if (biased_exponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased_exponent - 1075;
  }
  const Uint128 product = Uint128{mantissa} * kPowersOfFive[static_cast<std::size_t>(decimals)];
  const int shift = -exponent - decimals;  // the product is divided by 2^shift
  if (shift <= 0) return product << -shift;
  if (shift > 127) return Uint128{0};  // below half a unit: the product is under 2^100
  const Uint128 half = Uint128{1} << (shift - 1);
  const Uint128 remainder = product & ((half << 1) - 1);
  return (product >> shift) + (remainder >= half ? 1 : 0);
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

Significand RoundSignificant(double magnitude) {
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

constexpr std::array<double, 23> kPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The decimal whole.fraction * 10^exponent in one correctly rounded
// operation, where that is exact: at most 15 significant digits make a whole
// number below 2^53, and powers of ten up to 10^22 are doubles, so a single
// multiplication or division rounds the true value once. Empty otherwise.
std::optional<double> ExactlyRounded(std::string_view whole, std::string_view fraction, long exponent) {
  std::uint64_t mantissa = 0;
  int significant = 0;
  for (const std::string_view part : {whole, fraction}) {
    for (const char c : part) {
      if (significant == 0 && c == '0') continue;
      if (++significant > kSignificantDigits) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  const long scale = exponent - static_cast<long>(fraction.size());
  const auto last_power = static_cast<long>(kPowersOfTen.size()) - 1;
  if (scale < -last_power || scale > last_power) return std::nullopt;
  const auto number = static_cast<double>(mantissa);
  if (scale < 0) return number / kPowersOfTen[static_cast<std::size_t>(-scale)];
  return number * kPowersOfTen[static_cast<std::size_t>(scale)];
}

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

}  // namespace

std::string FormatFixed(double value, int decimals, std::string_view decimal_separator) {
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

std::string NumberText(double value, std::string_view decimal_separator) {
  if (!std::isfinite(value)) throw ArithmeticFault("NumberText");
  if (value == 0) return "0";
  const double magnitude = std::fabs(value);
  std::string out;
  if (value < 0) out += '-';
  if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
    // A whole number of at most 15 digits shows as it is.
    std::array<char, 16> digits;
    const char* last = std::to_chars(digits.data(), digits.data() + digits.size(),
                                     static_cast<std::int64_t>(magnitude)).ptr;
    out.append(digits.data(), static_cast<std::size_t>(last - digits.data()));
    return out;
  }
  const Significand s = RoundSignificant(magnitude);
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

NumberParse ParseNumber(std::string_view text, std::string_view decimal_separator) {
  constexpr NumberParse kNotANumber{NumberParse::Status::kNotANumber, 0.0};
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);

  // Validate the form, noting where its parts are.
  std::size_t i = 0;
  const bool signed_text = i < text.size() && (text[i] == '+' || text[i] == '-');
  const bool negative = signed_text && text[i] == '-';
  if (signed_text) ++i;
  const std::size_t whole_begin = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  const std::size_t whole_end = i;
  std::size_t fraction_begin = i;
  std::size_t fraction_end = i;
  const bool has_separator = !decimal_separator.empty() && text.substr(i).starts_with(decimal_separator);
  if (has_separator) {
    i += decimal_separator.size();
    fraction_begin = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    fraction_end = i;
  }
  if (whole_end == whole_begin && fraction_end == fraction_begin) return kNotANumber;
  const std::size_t exponent_begin = i;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool exponent_negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits_begin = i;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == digits_begin) return kNotANumber;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return kNotANumber;

  if (const std::optional<double> exact = ExactlyRounded(text.substr(whole_begin, whole_end - whole_begin),
                                                         text.substr(fraction_begin, fraction_end - fraction_begin),
                                                         exponent)) {
    return {NumberParse::Status::kOk, negative ? -*exact : *exact};
  }

  // std::from_chars reads "." as the separator and no leading "+".
  std::string normal;
  std::string_view readable = text.substr(signed_text && !negative ? 1 : 0);
  if (has_separator && decimal_separator != ".") {
    normal.reserve(text.size());
    if (negative) normal += '-';
    normal.append(text.substr(whole_begin, whole_end - whole_begin));
    normal += '.';
    normal.append(text.substr(fraction_begin));
    readable = normal;
  }
  double value = 0;
  const auto result = std::from_chars(readable.data(), readable.data() + readable.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the largest double, or below the smallest: decide by the decimal
    // exponent of the first significant digit.
    const std::string_view mantissa_digits = text.substr(whole_begin, exponent_begin - whole_begin);
    long first_digit_exponent = static_cast<long>(whole_end - whole_begin);
    for (const char c : mantissa_digits) {
      if (c >= '1' && c <= '9') break;
      if (c == '0') --first_digit_exponent;
    }
    if (first_digit_exponent + exponent > 0) return {NumberParse::Status::kOutOfRange, 0.0};
    return {NumberParse::Status::kOk, negative ? -0.0 : 0.0};
  }
  if (result.ec != std::errc{} || result.ptr != readable.data() + readable.size()) return kNotANumber;
  return {NumberParse::Status::kOk, value};
}

}  // namespace geodesy
