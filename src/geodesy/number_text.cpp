#include "geodesy/number_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <system_error>

#include "geodesy/arithmetic_fault.hpp"

namespace geodesy {
namespace {

// Room for the 309 whole digits of the largest double, a point and the
// decimals, or a 17-digit mantissa with its exponent.
constexpr std::size_t kBufferSize = 360;
constexpr int kMaxFixedDecimals = 20;
constexpr int kSignificantDigits = 15;
constexpr int kPlainExponentMin = -5;
constexpr int kPlainExponentMax = 14;

using Buffer = std::array<char, kBufferSize>;

// True when `magnitude` lies exactly halfway between two multiples of
// 10^-position, where the round-to-nearest-even of std::to_chars and the
// halves-away-from-zero of this system part ways. Exact: the tests use only
// scaling by powers of two and integer arithmetic.
bool IsExactTie(double magnitude, int position) {
  if (position >= 0) {
    // magnitude = k / 10^p + 1 / (2 * 10^p) for an integer k exactly when
    // magnitude * 2^(p+1) is an odd integer (5^p is odd).
    const double scaled = std::ldexp(magnitude, position + 1);
    return std::fmod(scaled, 2.0) == 1.0;
  }
  // Rounding to tens, hundreds, ...: only integers below 2^62 can be ties.
  if (magnitude >= 0x1p62 || magnitude != std::floor(magnitude)) return false;
  std::uint64_t unit = 1;
  for (int i = 0; i < -position; ++i) unit *= 10;
  const auto twice = static_cast<std::uint64_t>(magnitude) * 2;
  return twice % unit == 0 && (twice / unit) % 2 == 1;
}

// Adds one unit in the last digit of the digits in [first, last), skipping a
// point; returns true when the carry ran off the front (all nines).
bool IncrementDigits(char* first, char* last) {
  for (char* c = last; c != first;) {
    --c;
    if (*c == '.') continue;
    if (*c != '9') {
      ++*c;
      return false;
    }
    *c = '0';
  }
  return true;
}

char* ToChars(char* first, char* last, double magnitude, std::chars_format format, int precision) {
  const auto result = std::to_chars(first, last, magnitude, format, precision);
  if (result.ec != std::errc{}) throw std::length_error("number text buffer too small");
  return result.ptr;
}

bool HasNonzeroDigit(const char* first, const char* last) {
  for (; first != last; ++first) {
    if (*first >= '1' && *first <= '9') return true;
  }
  return false;
}

void AppendWithSeparator(std::string& out, const char* first, const char* last, std::string_view separator) {
  for (; first != last; ++first) {
    if (*first == '.') {
      out += separator;
    } else {
      out += *first;
    }
  }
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
Significand ReadScientific(const char* first, const char* last, int max_digits) {
  Significand s{};
  const char* mark = std::find(first, last, 'e');
  for (const char* c = first; c != mark && s.count < max_digits; ++c) {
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
  Significand s = ReadScientific(first, last, kSignificantDigits);
  if (IsExactTie(magnitude, kSignificantDigits - 1 - s.exponent)) {
    if (IncrementDigits(s.digits.data(), s.digits.data() + s.count)) {
      s.digits[0] = '1';
      ++s.exponent;
    }
  } else {
    last = ToChars(first, limit, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
    s = ReadScientific(first, last, kSignificantDigits);
  }
  while (s.count > 1 && s.digits[static_cast<std::size_t>(s.count - 1)] == '0') --s.count;
  return s;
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
  Buffer buffer;
  // One place in front is kept free for a carry out of the whole part.
  char* first = buffer.data() + 1;
  char* const limit = buffer.data() + buffer.size();
  char* last = nullptr;
  if (IsExactTie(magnitude, decimals)) {
    // The text one decimal longer is exact and ends in the 5 of the tie:
    // drop it (and a bare point) and round the rest away from zero.
    last = ToChars(first, limit, magnitude, std::chars_format::fixed, decimals + 1) - 1;
    if (decimals == 0) --last;
    if (IncrementDigits(first, last)) *--first = '1';
  } else {
    last = ToChars(first, limit, magnitude, std::chars_format::fixed, decimals);
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(last - first) + decimal_separator.size() + 1);
  if (value < 0 && HasNonzeroDigit(first, last)) out += '-';
  AppendWithSeparator(out, first, last, decimal_separator);
  return out;
}

std::string NumberText(double value, std::string_view decimal_separator) {
  if (!std::isfinite(value)) throw ArithmeticFault("NumberText");
  if (value == 0) return "0";
  const Significand s = RoundSignificant(std::fabs(value));
  const std::string_view digits(s.digits.data(), static_cast<std::size_t>(s.count));
  std::string out;
  if (value < 0) out += '-';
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

  // Validate the form and copy it into the form std::from_chars reads: "."
  // as the separator and no leading "+".
  std::string normal;
  normal.reserve(text.size() + 2);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    if (negative) normal += '-';
    ++i;
  }
  std::size_t whole_digits = 0;
  std::size_t fraction_digits = 0;
  std::size_t leading_zeros = 0;  // of the mantissa, across the separator
  bool seen_nonzero = false;
  const auto take_digits = [&](std::size_t& count) {
    while (i < text.size() && is_digit(text[i])) {
      if (!seen_nonzero && text[i] == '0') {
        ++leading_zeros;
      } else {
        seen_nonzero = true;
      }
      normal += text[i++];
      ++count;
    }
  };
  take_digits(whole_digits);
  if (!decimal_separator.empty() && text.substr(i).starts_with(decimal_separator)) {
    i += decimal_separator.size();
    normal += '.';
    take_digits(fraction_digits);
  }
  if (whole_digits + fraction_digits == 0) return kNotANumber;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normal += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    const std::size_t exponent_start = i;
    bool exponent_negative = normal.back() == '-';
    while (i < text.size() && is_digit(text[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      normal += text[i++];
    }
    if (i == exponent_start) return kNotANumber;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return kNotANumber;

  double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Decide by the decimal exponent of the first significant digit whether
    // the value is beyond the largest double or below the smallest.
    const long first_digit_exponent =
        static_cast<long>(whole_digits) - static_cast<long>(leading_zeros) + exponent;
    if (first_digit_exponent > 0) return {NumberParse::Status::kOutOfRange, 0.0};
    return {NumberParse::Status::kOk, negative ? -0.0 : 0.0};
  }
  if (result.ec != std::errc{} || result.ptr != normal.data() + normal.size()) return kNotANumber;
  return {NumberParse::Status::kOk, value};
}

}  // namespace geodesy
