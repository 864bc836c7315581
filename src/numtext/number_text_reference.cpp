#include "kcoord/numtext/number_text_reference.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "kcoord/geodesy/arithmetic_fault.hpp"

namespace kcoord::numtext::reference {
namespace {

using numtext::NumberParse;

constexpr int kMaxFixedDecimals = 20;
constexpr std::size_t kSignificantDigits = 15;
// The decimal exponents of the first digit that NumberText writes in plain form.
constexpr int kPlainExponentMin = -5;
constexpr int kPlainExponentMax = 14;

// A double is M * 2^E with M below 2^53 and E from -1074 up, so its exact
// decimal expansion has at most 1074 digits after the point and 309 before.
constexpr int kMostFractionDigits = 1074;
constexpr int kMantissaBits = 53;

// The standard library's exact conversions of doubles are std::to_chars and
// std::from_chars. libc++ before 14 (emscripten's) has neither for doubles;
// there printf's "%.*f" and strtod take their place, exact in musl: all the
// digits of the expansion are asked for, so printf rounds none, and strtod
// rounds correctly. Neither sees a decimal point, so the C locale's does not
// matter.

// `magnitude` with `fraction_digits` digits after the point, at `text`;
// returns the end.
char* PrintFixed(char* text, char* text_end, double magnitude, int fraction_digits) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(text, text_end, magnitude, std::chars_format::fixed, fraction_digits).ptr;
#else
  const int length = std::snprintf(text, static_cast<std::size_t>(text_end - text), "%.*f", fraction_digits, magnitude);
  return text + length;
#endif
}

// The double nearest to the decimal `text`, or nothing when it is beyond
// the largest double or below half the smallest.
std::optional<double> ReadNearest(const std::string& text) {
#if defined(__cpp_lib_to_chars)
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) return std::nullopt;
  return value;
#else
  const double value = std::strtod(text.c_str(), nullptr);
  // strtod gives an infinity beyond the largest double and a zero below
  // half the smallest, which from_chars calls out of range.
  if (std::isinf(value) || value == 0) return std::nullopt;
  return value;
#endif
}

// The exact decimal expansion of a finite magnitude: `digits` with the point
// after the first `whole_count` of them (the whole part is "0" below 1).
struct ExactDecimal {
  std::string digits;
  std::size_t whole_count;
};

ExactDecimal Expand(double magnitude) {
  // magnitude = f * 2^e with f in [0.5, 1): its last bit is at 2^(e - 53),
  // so 53 - e digits after the point are all there are.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const int fraction_digits = std::clamp(kMantissaBits - exponent, 0, kMostFractionDigits);
  std::array<char, 310 + 1 + kMostFractionDigits> text;
  const char* const end = PrintFixed(text.data(), text.data() + text.size(), magnitude, fraction_digits);
  const std::string_view printed(text.data(), static_cast<std::size_t>(end - text.data()));
  const std::size_t point = printed.find('.');
  if (point == std::string_view::npos) return {std::string(printed), printed.size()};
  std::string digits(printed.substr(0, point));
  digits += printed.substr(point + 1);
  return {digits, point};
}

// The first `keep` digits of an exact expansion (zeros added when it is
// shorter), rounded by the digits after them with halves away from zero: as
// the expansion is exact and complete, a 5 or more right after the kept
// digits means at least half a unit. A carry out of the first digit makes
// the result one digit longer.
std::string RoundDigits(const std::string& digits, std::size_t keep) {
  std::string kept = digits.substr(0, keep);
  kept.resize(keep, '0');
  if (keep < digits.size() && digits[keep] >= '5') {
    std::size_t i = keep;
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[i - 1];
    }
  }
  return kept;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// More decimal exponent than any text can take back with its digits: an
// exponent is read up to this and no further.
constexpr long long kExponentLimit = 100'000'000'000'000'000;

// Decimals whose first digit is at 10^309 or higher exceed the largest
// double (1.8e308); those whose first digit is at 10^-325 or lower are below
// half the smallest one (4.9e-324) and read as zero.
constexpr long long kFirstDigitExponentMax = 308;
constexpr long long kFirstDigitExponentMin = -324;

// Where the nearest double lies is decided by at most 767 significant digits
// (the longest exact halfway point between two doubles); more are kept as
// one nonzero digit after these, which decides the same.
constexpr std::size_t kDecidingDigits = 800;

// The double nearest to the whole number `digits` times 10^scale, negated
// when `negative`.
NumberParse Nearest(bool negative, std::string digits, long long scale) {
  const NumberParse zero{NumberParse::Status::kOk, negative ? -0.0 : 0.0};
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return zero;
  const std::size_t last = digits.find_last_not_of('0');
  scale += static_cast<long long>(digits.size() - last - 1);
  digits = digits.substr(first, last + 1 - first);
  const long long first_digit_exponent = static_cast<long long>(digits.size()) - 1 + scale;
  if (first_digit_exponent > kFirstDigitExponentMax) return {NumberParse::Status::kOutOfRange, 0.0};
  if (first_digit_exponent < kFirstDigitExponentMin) return zero;
  if (digits.size() > kDecidingDigits) {
    // The last digit is not a zero, so what is cut is not nothing.
    scale += static_cast<long long>(digits.size() - kDecidingDigits - 1);
    digits.resize(kDecidingDigits);
    digits += '1';
  }
  const std::string normal = (negative ? "-" : "") + digits + "e" + std::to_string(scale);
  const std::optional<double> value = ReadNearest(normal);
  if (!value) {
    // Just beyond the largest double, or just below half the smallest.
    if (first_digit_exponent > 0) return {NumberParse::Status::kOutOfRange, 0.0};
    return zero;
  }
  return {NumberParse::Status::kOk, *value};
}

}  // namespace

std::string FormatFixed(double value, int decimals, std::string_view decimal_separator) {
  if (!std::isfinite(value)) throw geodesy::ArithmeticFault("FormatFixed");
  if (decimals < 0 || decimals > kMaxFixedDecimals) throw std::invalid_argument("FormatFixed: decimals");
  const auto decimal_count = static_cast<std::size_t>(decimals);
  const ExactDecimal exact = Expand(std::fabs(value));
  const std::string digits = RoundDigits(exact.digits, exact.whole_count + decimal_count);
  const std::size_t whole_count = digits.size() - decimal_count;
  // A negative value that rounds to zero shows the zero, unsigned.
  const bool negative = std::signbit(value) && digits.find_first_not_of('0') != std::string::npos;
  std::string out = negative ? "-" : "";
  out += digits.substr(0, whole_count);
  if (decimals > 0) {
    out += decimal_separator;
    out += digits.substr(whole_count);
  }
  return out;
}

std::string NumberText(double value, std::string_view decimal_separator) {
  if (!std::isfinite(value)) throw geodesy::ArithmeticFault("NumberText");
  if (value == 0) return "0";
  const ExactDecimal exact = Expand(std::fabs(value));
  const std::size_t first = exact.digits.find_first_not_of('0');
  int exponent = static_cast<int>(exact.whole_count) - 1 - static_cast<int>(first);  // of the first digit
  std::string significant = RoundDigits(exact.digits.substr(first), kSignificantDigits);
  if (significant.size() > kSignificantDigits) {  // rounded up to the next power of ten
    ++exponent;
    significant.pop_back();
  }
  significant.erase(significant.find_last_not_of('0') + 1);

  std::string out = value < 0 ? "-" : "";
  if (exponent < kPlainExponentMin || exponent > kPlainExponentMax) {
    out += significant.front();
    if (significant.size() > 1) {
      out += decimal_separator;
      out += significant.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    if (std::abs(exponent) < 10) out += '0';  // at least two exponent digits
    out += std::to_string(std::abs(exponent));
  } else if (exponent < 0) {
    out += '0';
    out += decimal_separator;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += significant;
  } else {
    const auto whole_count = static_cast<std::size_t>(exponent) + 1;
    if (significant.size() <= whole_count) {
      out += significant;
      out.append(whole_count - significant.size(), '0');
    } else {
      out += significant.substr(0, whole_count);
      out += decimal_separator;
      out += significant.substr(whole_count);
    }
  }
  return out;
}

NumberParse ParseNumber(std::string_view text, std::string_view decimal_separator) {
  constexpr NumberParse kNotANumber{NumberParse::Status::kNotANumber, 0.0};
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  std::size_t at = 0;
  const auto digits_here = [&] {
    const std::size_t begin = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return text.substr(begin, at - begin);
  };
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  const std::string_view whole = digits_here();
  std::string_view fraction;
  if (!decimal_separator.empty() && text.substr(at).starts_with(decimal_separator)) {
    at += decimal_separator.size();
    fraction = digits_here();
  }
  if (whole.empty() && fraction.empty()) return kNotANumber;
  long long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool exponent_negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      exponent_negative = text[at] == '-';
      ++at;
    }
    const std::string_view exponent_digits = digits_here();
    if (exponent_digits.empty()) return kNotANumber;
    for (const char c : exponent_digits) exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
    if (exponent_negative) exponent = -exponent;
  }
  if (at != text.size()) return kNotANumber;
  return Nearest(negative, std::string(whole) + std::string(fraction),
                 exponent - static_cast<long long>(fraction.size()));
}

}  // namespace kcoord::numtext::reference
