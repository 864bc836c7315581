// The reference against independent oracles: strtod for ParseNumber, and
// libdouble-conversion for FormatFixed and NumberText. double-conversion
// rounds the exact binary value with halves up in magnitude, the rule of
// the reference, and writes the same forms once configured; where it stops
// (60 whole digits for ToFixed) or differs (a minus on a zero), the test
// says so. Ties are checked once more on their own, by integer arithmetic.
#include <double-conversion/double-conversion.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "exact_ties.hpp"
#include "kcoord/numtext/number_text_reference.hpp"

namespace kcoord::numtext {
namespace {

using double_conversion::DoubleToStringConverter;
using double_conversion::StringBuilder;

// "E", a sign and two digits at least; plain form from 1e-5 (five zeros
// before the digits) up to 15 whole digits (no zeros added after them).
const DoubleToStringConverter kGeneralForm(DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN |
                                               DoubleToStringConverter::NO_TRAILING_ZERO,
                                           "inf", "nan", 'E', -5, 15, 5, 0, 2);

std::string DoubleConversionFixed(double value, int decimals) {
  char text[200];
  StringBuilder builder(text, sizeof text);
  if (!kGeneralForm.ToFixed(value, decimals, &builder)) return "(none)";
  std::string fixed = builder.Finalize();
  // double-conversion keeps the minus of a negative value that rounds to
  // zero; the number texts show the zero.
  if (fixed[0] == '-' && fixed.find_first_of("123456789") == std::string::npos) fixed.erase(0, 1);
  return fixed;
}

std::string DoubleConversionGeneral(double value) {
  char text[200];
  StringBuilder builder(text, sizeof text);
  kGeneralForm.ToPrecision(value, 15, &builder);
  return builder.Finalize();
}

// Values over every magnitude of doubles, and cut to a few binary places
// (which makes ties common).
std::vector<double> OracleValues() {
  std::mt19937_64 random(1184);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::uniform_int_distribution<int> near_exponent(-45, 60);
  std::uniform_int_distribution<int> places(1, 24);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    double value = std::ldexp(mantissa(random), i % 4 == 0 ? exponent(random) : near_exponent(random));
    if (i % 2 == 1) {
      const int p = places(random);
      value = std::ldexp(std::round(std::ldexp(value, p)), -p);
    }
    values.push_back(value);
  }
  return values;
}

TEST(ReferenceFormatFixed, AgreesWithDoubleConversion) {
  for (const double value : OracleValues()) {
    if (std::fabs(value) >= 1e60) continue;  // beyond ToFixed
    for (int decimals = 0; decimals <= 20; ++decimals) {
      ASSERT_EQ(reference::FormatFixed(value, decimals, "."), DoubleConversionFixed(value, decimals))
          << std::hexfloat << value << " to " << decimals << " decimals";
    }
  }
}

TEST(ReferenceNumberText, AgreesWithDoubleConversion) {
  for (const double value : OracleValues()) {
    if (value == 0) continue;  // "0" here, "0" or "-0" there
    ASSERT_EQ(reference::NumberText(value, "."), DoubleConversionGeneral(value)) << std::hexfloat << value;
  }
}

TEST(ReferenceFormatFixed, RoundsEveryExactTieAwayFromZero) {
  std::mt19937_64 random(551);
  std::uniform_int_distribution<std::uint64_t> odd(0, (std::uint64_t{1} << 40) - 1);
  for (int i = 0; i < 3000; ++i) {
    const int decimals = i % 21;
    const std::uint64_t units = 2 * odd(random) + 1;
    const double value = std::ldexp(static_cast<double>(units), -(decimals + 1));
    for (const bool negative : {false, true}) {
      const double tie = negative ? -value : value;
      ASSERT_EQ(reference::FormatFixed(tie, decimals, "."), test::TieAwayFromZero(tie, decimals))
          << units << " / 2^" << decimals + 1;
    }
  }
}

TEST(ReferenceNumberText, RoundsExactTiesAtTheFifteenthDigitAwayFromZero) {
  // Whole numbers of 16 digits ending in 5 below 2^53, and "...50" of 17
  // digits above it: halfway between two 15-digit texts.
  std::mt19937_64 random(97);
  std::uniform_int_distribution<std::uint64_t> fifteen(100000000000000, 179999999999999);
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t digits = fifteen(random);
    const bool above = i % 2 == 1;
    const double value = static_cast<double>(above ? digits * 100 + 50 : digits * 10 + 5);
    const std::string rounded = std::to_string(digits + 1);
    const std::string expected = rounded.substr(0, 1) + "." + rounded.substr(1, rounded.find_last_not_of('0')) +
                                 (above ? "E+16" : "E+15");
    ASSERT_EQ(reference::NumberText(value, "."), expected) << std::fixed << value;
    ASSERT_EQ(reference::NumberText(-value, "."), "-" + expected) << std::fixed << value;
  }
}

// strtod in the C locale, read as ParseNumber reports it: ERANGE with an
// infinity is out of range, an underflow is the value strtod gives.
numtext::NumberParse Strtod(const std::string& text) {
  errno = 0;
  const double value = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) return {numtext::NumberParse::Status::kOutOfRange, 0.0};
  return {numtext::NumberParse::Status::kOk, value};
}

TEST(ReferenceParseNumber, AgreesWithStrtod) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::mt19937_64 random(31337);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> short_length(1, 25);
  std::uniform_int_distribution<int> long_length(26, 1200);
  std::uniform_int_distribution<int> exponent(-420, 420);
  std::uniform_int_distribution<int> choice(0, 9);
  for (int i = 0; i < 30000; ++i) {
    std::string digits;
    const int length = i % 20 == 0 ? long_length(random) : short_length(random);
    const int leading_zeros = choice(random) < 2 ? choice(random) * 40 : 0;
    digits.append(static_cast<std::size_t>(leading_zeros), '0');
    for (int n = 0; n < length; ++n) digits += static_cast<char>('0' + digit(random));
    std::uniform_int_distribution<std::size_t> point(0, digits.size());
    std::string text = std::string(i % 3 == 0 ? "-" : i % 7 == 0 ? "+" : "") + digits;
    if (choice(random) < 7) text.insert(text.size() - point(random), ".");
    if (choice(random) < 6) text += (i % 2 ? "e" : "E") + std::to_string(exponent(random));
    const numtext::NumberParse parsed = reference::ParseNumber(text, ".");
    const numtext::NumberParse expected = Strtod(text);
    ASSERT_EQ(parsed.status, expected.status) << text;
    ASSERT_EQ(parsed.value, expected.value) << text;
    ASSERT_EQ(std::signbit(parsed.value), std::signbit(expected.value)) << text;
  }
}

TEST(ReferenceParseNumber, ReadsHalfwayDecimalsAsStrtodDoes) {
  // The exact midpoints between neighbouring doubles (a long double holds
  // them), and a hair either side: where the nearest double is decided by
  // the last of hundreds of digits.
  std::mt19937_64 random(4242);
  std::uniform_real_distribution<double> mantissa(1, 2);
  std::uniform_int_distribution<int> exponent(-1070, 1020);
  for (int i = 0; i < 2000; ++i) {
    const double low = std::ldexp(mantissa(random), exponent(random));
    const long double middle = (static_cast<long double>(low) + std::nextafter(low, INFINITY)) / 2;
    // Printed in full: the midpoint has at most 767 significant digits.
    char text[1300];
    std::snprintf(text, sizeof text, "%.1100Le", middle);
    const std::string exact = text;
    const std::string above = std::string(exact).insert(exact.find('e'), "1");
    std::string below = exact.substr(0, exact.find('e'));
    below.erase(below.find_last_not_of('0') + 1);
    below.back() = static_cast<char>(below.back() - 1);
    below += "9999" + exact.substr(exact.find('e'));
    for (const std::string& variant : {exact, above, below}) {
      const numtext::NumberParse parsed = reference::ParseNumber(variant, ".");
      ASSERT_TRUE(parsed.ok()) << variant;
      ASSERT_EQ(parsed.value, Strtod(variant).value) << variant;
    }
  }
}

}  // namespace
}  // namespace kcoord::numtext
