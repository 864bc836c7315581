/*
 * Checks how doubles are written as text and read back, with FormatFixed, NumberText and
 * ParseNumber. Tables of written-out cases pin the ties, carries, signs of zero and separators.
 * Random loops then compare FormatFixed with printf, or with integer arithmetic where the value is
 * an exact tie, and ParseNumber with std::from_chars. Very long texts have a table of their own,
 * because their rows are built by joining strings and carry their own names. The last test feeds
 * the written texts back into the parser, using the same separator both ways.
 */
#include "kcoord/numtext/number_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "case_names.hpp"
#include "exact_ties.hpp"
#include "kcoord/geodesy/arithmetic_fault.hpp"

namespace kcoord::numtext {
namespace {

// One row of the table below. The separator is a string and not a character because it may take
// several bytes, as "٫" does in UTF-8.
struct FixedCase {
  double value;
  int decimals;
  const char* separator;
  const char* text;
};

// The empty fixture only ties the row type to TEST_P; the rows come from INSTANTIATE_TEST_SUITE_P.
class FormatFixedCases : public testing::TestWithParam<FixedCase> {};

// GoogleTest wants a different name for each row of an instantiation, made of letters, digits and
// underscores. The expected text is not part of the name, so two rows may share a value only if
// their decimals or separators differ, as the two rows for 4503599627370495.5 with 1 and 4
// decimals do.
std::string FixedCaseName(const testing::TestParamInfo<FixedCase>& info) {
  const FixedCase& c = info.param;
  return numtext::test::NameOfValue(c.value) + "_to_" + std::to_string(c.decimals) + "_decimals_" +
         numtext::test::NameOfSeparator(c.separator);
}

TEST_P(FormatFixedCases, RoundsHalvesAwayFromZero) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(FormatFixed(c.value, c.decimals, c.separator), c.text);
}

// The binary value of a literal decides, not its decimal spelling. 59.999995 is stored slightly
// below the tie and gives "59.99999", while 9.999995 is stored slightly above it and carries to
// "10.00000". A true tie needs a value that binary holds exactly: 0.03125 is 312.5 units of the
// fourth decimal and becomes 313. 2^-11 is 4882812.5 units of the tenth decimal and rounds up to
// 4882813, but the double just below it stays at 4882812.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatFixedCases,
    testing::Values(FixedCase{52.10144, 4, ".", "52.1014"}, FixedCase{0.5, 5, ".", "0.50000"},
                    // Exact ties, where round-half-even would go the other way.
                    FixedCase{0.03125, 4, ".", "0.0313"}, FixedCase{-2.40625, 4, ".", "-2.4063"},
                    FixedCase{-0.03125, 4, ".", "-0.0313"}, FixedCase{2.5, 0, ".", "3"},
                    FixedCase{9.5, 0, ".", "10"}, FixedCase{-9.5, 0, ".", "-10"},
                    FixedCase{0.000030517578125, 10, ".", "0.0000305176"},
                    // Every whole digit, never an exponent.
                    FixedCase{1e20, 4, ".", "100000000000000000000.0000"},
                    FixedCase{-1e20, 10, ".", "-100000000000000000000.0000000000"},
                    FixedCase{0x1p53 + 2, 4, ".", "9007199254740994.0000"},
                    FixedCase{5e-324, 10, ".", "0.0000000000"}, FixedCase{-5e-324, 4, ".", "0.0000"},
                    // Negative values that round to zero show the zero.
                    FixedCase{-0.0000003, 5, ".", "0.00000"}, FixedCase{-0.0, 4, ".", "0.0000"},
                    FixedCase{-0.00004, 4, ".", "0.0000"}, FixedCase{-0.00005, 4, ".", "-0.0001"},
                    FixedCase{0, 10, ".", "0.0000000000"}, FixedCase{126.9978961177, 10, ".", "126.9978961177"},
                    FixedCase{52.10144, 4, ",", "52,1014"}, FixedCase{-2.40625, 4, "٫", "-2٫4063"},
                    // Whole parts of more than 8 digits, carries into the whole part, ties
                    // at 2, 19 and 20 decimals, and the longest whole part below 2^53.
                    FixedCase{123456789.5, 0, ".", "123456790"}, FixedCase{9999999.99995, 4, ".", "9999999.9999"},
                    FixedCase{59.999995, 5, ".", "59.99999"}, FixedCase{0x1p-20, 19, ".", "0.0000009536743164063"},
                    FixedCase{127.00289027775, 10, ".", "127.0028902777"},
                    FixedCase{4503599627370495.5, 1, ".", "4503599627370495.5"}, FixedCase{0.125, 2, ",", "0,13"},
                    FixedCase{-0.125, 2, "٫", "-0٫13"}, FixedCase{0x1.8p-3, 20, ".", "0.18750000000000000000"},
                    // Either side of 2^-11 (63 and 64 bits after the point) and of 2^52
                    // (a fraction or none), ties and carries into the whole part.
                    FixedCase{0x1p-11, 5, ".", "0.00049"}, FixedCase{0x1p-11, 10, ".", "0.0004882813"},
                    FixedCase{-0x1p-11, 10, ".", "-0.0004882813"},
                    FixedCase{0x1.fffffffffffffp-12, 10, ".", "0.0004882812"},
                    FixedCase{0x1.0000000000001p-11, 10, ".", "0.0004882813"},
                    FixedCase{4503599627370495.5, 4, ".", "4503599627370495.5000"},
                    FixedCase{0x1p52, 4, ".", "4503599627370496.0000"},
                    FixedCase{-4503599627370495.5, 10, ".", "-4503599627370495.5000000000"},
                    FixedCase{99.99999999995, 10, ".", "100.0000000000"}, FixedCase{9.999995, 5, ".", "10.00000"},
                    FixedCase{0.99995, 4, ".", "1.0000"}),
    FixedCaseName);

// True when the exact decimal expansion of `value` (printed in full) ends in
// a 5 right after `decimals` decimals.
bool IsExactTie(double value, int decimals) {
  // Room for the values of the random test, which stay within 2^60: a sign, 19 whole digits, the
  // point and 1100 decimals. A value near the largest double has 309 whole digits and would be cut
  // off here.
  char exact[1200];
  // A finite double has at most 1074 decimals, so 1100 of them show its exact value and printf has
  // nothing to round.
  std::snprintf(exact, sizeof exact, "%.1100f", value);
  const std::string digits = exact;
  // Index of the first digit that rounding drops. For 0.03125 and 4 decimals the point is at index
  // 1, so this is index 6, the final 5.
  const std::size_t tie_digit = digits.find('.') + static_cast<std::size_t>(decimals) + 1;
  // A nonzero digit anywhere behind the 5 puts the value above the halfway point, where ordinary
  // rounding to nearest already gives the answer.
  return digits[tie_digit] == '5' && digits.find_first_not_of('0', tie_digit + 1) == std::string::npos;
}

using numtext::test::TieAwayFromZero;

// printf rounds the exact value to the nearest text and so serves as the reference everywhere
// except at ties, where it goes to the even digit. Those are sorted out first and get their
// expected text from TieAwayFromZero instead.
TEST(FormatFixed, AgreesWithPrintfExceptThatTiesRoundAwayFromZero) {
  // The fixed seed makes a failing value come up again on the next run with the same standard
  // library.
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-30, 60);
  // A value is a tie at d decimals exactly when its last binary place is number d + 1, since
  // multiplying by 10^d then leaves an odd number of halves. The decimals 4, 5 and 10 therefore
  // need 5, 6 and 11 places, and a smaller upper bound would lose the ties at 10 decimals.
  std::uniform_int_distribution<int> binary_places(1, 11);
  char printed[512];
  int ties = 0;
  for (int i = 0; i < 20000; ++i) {
    double value = std::ldexp(mantissa(random), exponent(random));
    // Every other value is cut to a few binary places, which makes exact ties common.
    if (i % 2 == 1) {
      const int places = binary_places(random);
      // Scaling by a power of two does not disturb the digits, so only the std::round in the
      // middle changes the value. With 5 places 2.41 becomes 77.12, then 77, then 2.40625, which
      // is a tie at 4 decimals.
      value = std::ldexp(std::round(std::ldexp(value, places)), -places);
    }
    for (const int decimals : {4, 5, 10}) {
      std::string expected;
      if (IsExactTie(value, decimals)) {
        // Counts pairs of value and decimals, not values.
        ++ties;
        expected = TieAwayFromZero(value, decimals);
      } else {
        std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
        expected = printed;
        // printf writes "-0.0000" for a negative value that rounds to zero, but FormatFixed shows
        // no minus there. The tie branch has no need of this, because a tie rounded away from zero
        // is at least one unit of the last decimal.
        if (expected.find_first_of("123456789") == std::string::npos && expected[0] == '-') expected.erase(0, 1);
      }
      // The hexadecimal form in the message gives the exact double, which a short decimal would
      // not.
      ASSERT_EQ(FormatFixed(value, decimals, "."), expected) << std::hexfloat << value;
    }
  }
  // Guards the test itself: if a change to the generators made ties rare, the loop would still
  // pass while hardly checking the rounding rule.
  EXPECT_GT(ties, 100);
}

// Infinity and NaN have no decimal digits to show, so the call must throw and not return a text
// such as "inf".
TEST(FormatFixed, NonFiniteValuesAreArithmeticFaults) {
  EXPECT_THROW(FormatFixed(std::numeric_limits<double>::infinity(), 4, "."), geodesy::ArithmeticFault);
  EXPECT_THROW(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 4, "."), geodesy::ArithmeticFault);
}

// A row without a count of decimals: NumberText chooses the number of digits and the form from the
// value alone.
struct GeneralCase {
  double value;
  const char* separator;
  const char* text;
};

class NumberTextCases : public testing::TestWithParam<GeneralCase> {};

// The value's part of the name has to keep close neighbours apart, such as 999999999999999.9 and
// 999999999999999.5, since both rows use the same separator.
std::string GeneralCaseName(const testing::TestParamInfo<GeneralCase>& info) {
  return numtext::test::NameOfValue(info.param.value) + "_" + numtext::test::NameOfSeparator(info.param.separator);
}

TEST_P(NumberTextCases, ShowsAtMostFifteenSignificantDigits) {
  const GeneralCase& c = GetParam();
  EXPECT_EQ(NumberText(c.value, c.separator), c.text);
}

// The form is chosen by the value after rounding to 15 digits, not before. 999999999999999.9 is
// below 1e15 but rounds up to it and takes the exponent form; 9.9999999999999995e-06 is below 1e-5
// but rounds up to it and stays plain. Among the ties, 10000000000000050 tells the rounding rules
// apart: away from zero it ends in 1, while half-to-even would leave 1E+16.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextCases,
    testing::Values(GeneralCase{127, ".", "127"}, GeneralCase{127.5, ".", "127.5"},
                    GeneralCase{127.50416666666666, ".", "127.504166666667"},
                    GeneralCase{127 + 10.405 / 3600, ".", "127.002890277778"}, GeneralCase{-127, ".", "-127"},
                    GeneralCase{-1, ".", "-1"}, GeneralCase{0, ".", "0"}, GeneralCase{-0.0, ".", "0"},
                    GeneralCase{0.1, ".", "0.1"}, GeneralCase{2.0 / 3, ".", "0.666666666666667"},
                    GeneralCase{-9.5, ".", "-9.5"}, GeneralCase{127.5, ",", "127,5"},
                    // Plain form from 1e-5 up to 15 whole digits, exponent form beyond.
                    GeneralCase{999999999999999, ".", "999999999999999"}, GeneralCase{1e15, ".", "1E+15"},
                    GeneralCase{999999999999999.9, ".", "1E+15"}, GeneralCase{1e20, ".", "1E+20"},
                    GeneralCase{-1.5e300, ".", "-1.5E+300"}, GeneralCase{0.00001, ".", "0.00001"},
                    GeneralCase{0.000123, ".", "0.000123"}, GeneralCase{0.000001, ".", "1E-06"},
                    GeneralCase{1.5e-7, ",", "1,5E-07"}, GeneralCase{5e-324, ".", "4.94065645841247E-324"},
                    // Exact ties at the fifteenth digit round away from zero.
                    GeneralCase{0x1p-22, ".", "2.38418579101563E-07"},
                    GeneralCase{1234567890123455, ".", "1.23456789012346E+15"},
                    GeneralCase{-1234567890123455, ".", "-1.23456789012346E+15"},
                    GeneralCase{123456789012.3125, ".", "123456789012.313"},
                    GeneralCase{-123456789012.3125, ",", "-123456789012,313"},
                    // ... also from 2^53 up, where every double is a whole number.
                    GeneralCase{12345678901234650, ".", "1.23456789012347E+16"},
                    GeneralCase{-12345678901234650, ".", "-1.23456789012347E+16"},
                    GeneralCase{10000000000000050, ".", "1.00000000000001E+16"},
                    // Rounding up to the next power of ten, trailing zeros on either side of
                    // the eighth digit, and the edges of the plain form.
                    GeneralCase{999999999999999.5, ".", "1E+15"}, GeneralCase{9.9999999999999995e-06, ".", "0.00001"},
                    GeneralCase{0.000123456789012345, ".", "0.000123456789012345"},
                    GeneralCase{1.00000000000001, ".", "1.00000000000001"}, GeneralCase{12345678.5, ".", "12345678.5"},
                    GeneralCase{100000000.25, ".", "100000000.25"},
                    GeneralCase{3.0517578125e-05, ".", "0.000030517578125"}, GeneralCase{1.23e-12, ".", "1.23E-12"},
                    GeneralCase{123456789012345, ".", "123456789012345"},
                    // Whole numbers of one, two and three digits and the next.
                    GeneralCase{7, ".", "7"}, GeneralCase{37, ".", "37"}, GeneralCase{100, ".", "100"},
                    GeneralCase{999, ",", "999"}, GeneralCase{1000, ".", "1000"}, GeneralCase{-37, ".", "-37"}),
    GeneralCaseName);

TEST(NumberText, NonFiniteValuesAreArithmeticFaults) {
  EXPECT_THROW(NumberText(std::numeric_limits<double>::infinity(), "."), geodesy::ArithmeticFault);
  // The negated NaN makes sure that a path taken early for negative values does not get past the
  // check.
  EXPECT_THROW(NumberText(-std::numeric_limits<double>::quiet_NaN(), "."), geodesy::ArithmeticFault);
}

// The value counts only for rows with status kOk; the 0 in the other rows is a filler that the
// test does not compare.
struct ParseCase {
  const char* text;
  const char* separator;
  NumberParse::Status status;
  double value;
};

class ParseNumberCases : public testing::TestWithParam<ParseCase> {};

// The texts hold signs, points and blanks, which GoogleTest does not allow in names, so NameOfText
// has to spell them in a way that keeps "", "   ", "." and "-" distinct. Names need to differ only
// within one instantiation.
std::string ParseCaseName(const testing::TestParamInfo<ParseCase>& info) {
  return numtext::test::NameOfText(info.param.text) + "_" + numtext::test::NameOfSeparator(info.param.separator);
}

TEST_P(ParseNumberCases, AcceptsOnlySignedDecimals) {
  const ParseCase& c = GetParam();
  const NumberParse parsed = ParseNumber(c.text, c.separator);
  EXPECT_EQ(parsed.status, c.status);
  // The value of a rejected text is not looked at here; the long texts further down do check it
  // for kOutOfRange.
  if (parsed.ok()) {
    EXPECT_EQ(parsed.value, c.value);
    // -0.0 compares equal to 0.0, so without this line "-0" and "-1e-400" would pass even if the
    // parser lost their minus.
    EXPECT_EQ(std::signbit(parsed.value), std::signbit(c.value));
  }
}

constexpr auto kOk = NumberParse::Status::kOk;
// The status of a text that is not a decimal number, not a NaN result. The text "nan" gets it as
// well.
constexpr auto kNaN = NumberParse::Status::kNotANumber;
constexpr auto kRange = NumberParse::Status::kOutOfRange;

// A value too small for a double is still a success and gives a zero with the sign of the text,
// unlike one that is too large. Only the given separator counts, so "37.5" fails when the
// separator is a comma. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the
// even one, 9007199254740992.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseNumberCases,
    testing::Values(ParseCase{"12", ".", kOk, 12}, ParseCase{"-10", ".", kOk, -10}, ParseCase{"+5", ".", kOk, 5},
                    ParseCase{" 37.5 ", ".", kOk, 37.5}, ParseCase{"\t7\t", ".", kOk, 7},
                    ParseCase{"5.", ".", kOk, 5}, ParseCase{".5", ".", kOk, 0.5}, ParseCase{"-.5", ".", kOk, -0.5},
                    ParseCase{"1e3", ".", kOk, 1000}, ParseCase{"1E+03", ".", kOk, 1000},
                    ParseCase{"-1.5e-3", ".", kOk, -0.0015}, ParseCase{"00012.50", ".", kOk, 12.5},
                    ParseCase{"-0", ".", kOk, -0.0}, ParseCase{"10.405", ".", kOk, 10.405},
                    ParseCase{"1e-400", ".", kOk, 0.0}, ParseCase{"-1e-400", ".", kOk, -0.0},
                    ParseCase{"0.000000000000000000000000000000000000000000000000000000000000000000001", ".",
                              kOk, 1e-69},
                    ParseCase{"37,5", ",", kOk, 37.5}, ParseCase{"-2,5e1", ",", kOk, -25},
                    ParseCase{"37.5", ",", kNaN, 0}, ParseCase{"1,5", ".", kNaN, 0},
                    // Runs of digits shorter and longer than 8, blanks after them, leading
                    // zeros in either part, and 15, 16 and 30 significant digits.
                    ParseCase{"12345678.87654321", ".", kOk, 12345678.87654321},
                    ParseCase{"198056.4417", ".", kOk, 198056.4417},
                    ParseCase{"  -12345.6789\t", ".", kOk, -12345.6789}, ParseCase{"123.45  ", ".", kOk, 123.45},
                    ParseCase{"00000000000000000001.5", ".", kOk, 1.5},
                    ParseCase{"0.000000012345", ".", kOk, 0.000000012345},
                    ParseCase{".000000000000000000000000001", ".", kOk, 1e-27},
                    ParseCase{"123456789012345", ".", kOk, 123456789012345},
                    ParseCase{"1234567890123456", ".", kOk, 1234567890123456},
                    ParseCase{"9007199254740993", ".", kOk, 9007199254740992},
                    ParseCase{"123456789012345678901234567890", ".", kOk, 123456789012345678901234567890.0},
                    ParseCase{"1234567x", ".", kNaN, 0}, ParseCase{"12345678x", ".", kNaN, 0}),
    ParseCaseName);

// The whole text has to be a number: "1e" and "12x" are not read as 1 and 12 with the rest
// ignored. Several rows are forms that strtod accepts, such as "inf", "nan" and "0x10", so handing
// the text straight to strtod would break them. Blanks may stand around a number but not inside
// it, and full-width digits do not count as digits.
INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ParseNumberCases,
    testing::Values(ParseCase{"", ".", kNaN, 0}, ParseCase{"   ", ".", kNaN, 0}, ParseCase{"nan", ".", kNaN, 0},
                    ParseCase{"NaN", ".", kNaN, 0}, ParseCase{"inf", ".", kNaN, 0},
                    ParseCase{"-inf", ".", kNaN, 0}, ParseCase{"Infinity", ".", kNaN, 0},
                    ParseCase{"0x10", ".", kNaN, 0}, ParseCase{"12x", ".", kNaN, 0},
                    ParseCase{"1.2.3", ".", kNaN, 0}, ParseCase{"1e", ".", kNaN, 0}, ParseCase{"1e+", ".", kNaN, 0},
                    ParseCase{"e5", ".", kNaN, 0}, ParseCase{".", ".", kNaN, 0}, ParseCase{"-", ".", kNaN, 0},
                    ParseCase{"+-1", ".", kNaN, 0}, ParseCase{"1 000", ".", kNaN, 0},
                    ParseCase{"12 3", ".", kNaN, 0}, ParseCase{"１２", ".", kNaN, 0}),
    ParseCaseName);

// The exponent alone does not decide: 0.0000001e316 is 1e309, above the largest double of about
// 1.8e308. The exponent of twenty nines does not fit in 64 bits, so a parser that let it wrap
// around could report a small number. The sign makes no difference to the status.
INSTANTIATE_TEST_SUITE_P(
    TooLarge, ParseNumberCases,
    testing::Values(ParseCase{"1e999", ".", kRange, 0}, ParseCase{"-1e999", ".", kRange, 0},
                    ParseCase{"1e99999999999999999999", ".", kRange, 0},
                    ParseCase{"0.0000001e316", ".", kRange, 0}),
    ParseCaseName);

// Texts too long to write out: many digits or a long exponent, read
// exactly, so that what they mean decides, not where they are cut.
struct LongCase {
  // Written by hand, because a test name made from a text of 100,000 digits would be useless.
  std::string name;
  std::string text;
  NumberParse::Status status;
  double value;
};

// GoogleTest finds this through the namespace of LongCase, so it has to stay beside the type. It
// keeps the long text out of the messages.
void PrintTo(const LongCase& c, std::ostream* out) { *out << c.name; }

class LongTextCases : public testing::TestWithParam<LongCase> {};

// Unlike the shorter cases, the value and its sign are compared for each status, so a text that is
// out of range must come with a plain 0.0.
TEST_P(LongTextCases, ReadExactly) {
  const LongCase& c = GetParam();
  const NumberParse parsed = ParseNumber(c.text, ".");
  ASSERT_EQ(parsed.status, c.status);
  EXPECT_EQ(parsed.value, c.value);
  EXPECT_EQ(std::signbit(parsed.value), std::signbit(c.value));
}

// Far more digits than the range of double exponents, so the position of the point has to be added
// to the written exponent before deciding between overflow and zero. In "0." + kZeros + "1e100001"
// the 1 is decimal number 100001, and the result is exactly 1.
const std::string kZeros(100000, '0');
// From 2^53 up to 2^54 doubles are 2 apart, so this lies between 9007199254740992 and
// 9007199254740994.
const std::string kMidpointAbove2To53 = "9007199254740993";  // halfway between two doubles

// In the last four rows a single final digit decides. The limit for rounding down to the largest
// double lies between 1.7976931348623158e308 and 1.7976931348623159e308, and half of the smallest
// double lies between 2.4703282292062327e-324 and 2.4703282292062328e-324. A zero mantissa stays
// zero whatever the exponent, so it must not be reported as out of range.
INSTANTIATE_TEST_SUITE_P(
    Texts, LongTextCases,
    testing::Values(
        // 1e899999 and 1e-900000 in long form: far beyond the doubles either way.
        LongCase{"TinyMantissaTimesHugeExponentIsTooLarge", "0." + kZeros + "1e1000000", kRange, 0},
        LongCase{"HugeMantissaTimesTinyExponentIsZero", "1" + kZeros + "e-1000000", kOk, 0.0},
        LongCase{"NegativeOfThatIsMinusZero", "-1" + kZeros + "e-1000000", kOk, -0.0},
        LongCase{"TinyMantissaTimesItsExponentIsOne", "0." + kZeros + "1e100001", kOk, 1.0},
        LongCase{"HugeMantissaTimesItsExponentIsOne", "1" + kZeros + "e-100000", kOk, 1.0},
        LongCase{"HugeExponentIsTooLarge", "1e99999999999999999999999999", kRange, 0},
        LongCase{"HugeNegativeExponentIsZero", "1e-99999999999999999999999999", kOk, 0.0},
        LongCase{"ZeroTimesAHugeExponentIsZero", "0e99999999999999999999999999", kOk, 0.0},
        // A midpoint rounds to the even neighbour; one nonzero digit far behind
        // it decides upwards.
        LongCase{"MidpointRoundsToEven", kMidpointAbove2To53 + "." + kZeros, kOk, 9007199254740992.0},
        LongCase{"MidpointAndALastDigitRoundsUp", kMidpointAbove2To53 + "." + kZeros + "1", kOk,
                 9007199254740994.0},
        // Either side of the largest double and of half the smallest.
        LongCase{"LargestDouble", "1.7976931348623158e308", kOk, 1.7976931348623157e308},
        LongCase{"BeyondTheLargestDouble", "1.7976931348623159e308", kRange, 0},
        LongCase{"JustAboveHalfTheSmallestDouble", "2.4703282292062328e-324", kOk, 5e-324},
        LongCase{"JustBelowHalfTheSmallestDouble", "2.4703282292062327e-324", kOk, 0.0}),
    [](const testing::TestParamInfo<LongCase>& param_info) { return param_info.param.name; });

TEST(ParseNumber, GivesTheNearestDoubleOfEveryDecimal) {
  // Random decimals of 1 to 19 digits with exponents, against std::from_chars.
  std::mt19937_64 random(4207077);
  std::uniform_int_distribution<int> digit_count(1, 19);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 50000; ++i) {
    std::string digits;
    for (int n = digit_count(random); n > 0; --n) digits += static_cast<char>('0' + digit(random));
    // Both ends are included, so the point may come before the first digit or after the last,
    // giving ".123" or "123.".
    std::uniform_int_distribution<std::size_t> point(0, digits.size());
    const std::size_t split = point(random);
    // A minus or nothing, never a plus, because std::from_chars does not accept a leading plus.
    std::string text = (i % 2 == 0 ? "-" : "") + digits.substr(0, split) + "." + digits.substr(split);
    // Every third text has an exponent and every second a minus, so all four combinations occur.
    // With at most 19 digits and exponents within 30, nonzero values stay between 1e-49 and 1e49,
    // and neither overflow nor underflow can happen.
    if (i % 3 == 0) text += "e" + std::to_string(exponent(random));
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const NumberParse parsed = ParseNumber(text, ".");
    ASSERT_TRUE(parsed.ok()) << text;
    ASSERT_EQ(parsed.value, expected) << text;
  }
}

// The values have at most 15 significant digits, so NumberText loses nothing and must read back as
// the same double. FormatFixed with 4 decimals may be off by half a unit of the last one, which is
// the 0.00005 allowed; 1.5e-7 comes back as 0.
TEST(ParseNumber, ReadsBackWhatFormatFixedAndNumberTextWrite) {
  for (const double value : {126.9978961177, -52.1067, 3984064.0306, 1.5e-7, 1e20}) {
    for (const char* separator : {".", ","}) {
      EXPECT_EQ(ParseNumber(NumberText(value, separator), separator).value, value);
      EXPECT_NEAR(ParseNumber(FormatFixed(value, 4, separator), separator).value, value, 0.00005);
    }
  }
}

}  // namespace
}  // namespace kcoord::numtext
