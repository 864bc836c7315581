// The fast paths against the reference on the same inputs: every text the
// fast paths write or read must be the reference's, byte for byte and bit
// for bit, and geodesy's functions (the dispatch) must be the reference's
// for every input, whichever path takes it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixed_fast.hpp"
#include "general_fast.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "kcoord/numtext/number_text_reference.hpp"
#include "parse_fast.hpp"

namespace kcoord::numtext {
namespace {

// Separators of every length the fast paths treat apart (none, one byte,
// two, the longest they take, one more) and ones that look like digits, a
// sign, a blank or an exponent.
const std::vector<std::string> kSeparators{".", ",", "", "\xd9\xab", "ab", "0123456789abcdef", "0123456789abcdefg",
                                           "5", "-", " ", "e"};

// Adds value and -value, and their finite neighbouring doubles.
void AddAround(std::vector<double>& values, double value) {
  for (const double v : {value, std::nextafter(value, 0.0), std::nextafter(value, INFINITY)}) {
    if (!std::isfinite(v)) continue;
    values.push_back(v);
    values.push_back(-v);
  }
}

// Values at every edge of the fast paths, ties and carries at the decimal
// counts that the conversions show and at 15 significant digits, and random
// values over many magnitudes.
std::vector<double> TestValues() {
  std::vector<double> values;
  for (const double edge : {0.0, 5e-324, 2.2250738585072014e-308, DBL_MAX, 0x1p-11, 0x1p-16, 0x1p52, 0x1p53, 0x1p54,
                            999999999999999.5, 1e15, 1e-5, 1e-6, 1e-12, 1e20, 1e60, 0.5, 1.0, 9.5, 99.5}) {
    AddAround(values, edge);
  }
  // Carries into the whole part: 9...9.9...95 at every decimal count.
  for (int decimals = 0; decimals <= 20; ++decimals) {
    for (int whole_digits = 0; whole_digits <= 8; whole_digits += 2) {
      const double near_power = std::pow(10.0, whole_digits) - 0.5 * std::pow(10.0, -decimals);
      AddAround(values, near_power);
    }
  }
  AddAround(values, 59.999995);
  AddAround(values, 9999.99995);

  std::mt19937_64 random(20240605);
  // Exact ties at 4, 5 and 10 decimals: an odd number of 2^-(d+1), on whole
  // parts of a few digits up to 15.
  std::uniform_int_distribution<std::uint64_t> odd(0, (std::uint64_t{1} << 20) - 1);
  std::uniform_int_distribution<int> whole_digits(0, 15);
  for (int i = 0; i < 600; ++i) {
    const int decimals = std::array{4, 5, 10}[static_cast<std::size_t>(i % 3)];
    const double whole = std::floor(std::pow(10.0, whole_digits(random)) * std::generate_canonical<double, 53>(random));
    const double tie = whole + std::ldexp(static_cast<double>(2 * (odd(random) % (std::uint64_t{1} << decimals)) + 1),
                                          -(decimals + 1));
    values.push_back(tie);
    values.push_back(-tie);
  }
  // Exact ties at the 15th significant digit: 16 significant digits ending
  // in 5, as a whole number below 2^53, as 15 whole digits and ".5" or 12
  // and ".0625" (an odd number of 2^-k has k decimals, the last a 5), and as
  // a whole number "...50" from 2^53 to 2^54, where doubles are even.
  std::uniform_int_distribution<std::uint64_t> fifteen(100000000000000, 179999999999999);
  for (int i = 0; i < 600; ++i) {
    const auto digits = static_cast<double>(fifteen(random));
    const int fraction_digits = i % 6;
    double tie = 0;
    if (fraction_digits == 0) {
      tie = digits * 10 + 5;
    } else if (fraction_digits == 5) {
      tie = digits * 100 + 50;
    } else {
      const double whole = std::floor(digits / std::pow(10.0, fraction_digits - 1));
      const auto odd_units = 2 * (odd(random) % (std::uint64_t{1} << (fraction_digits - 1))) + 1;
      tie = whole + std::ldexp(static_cast<double>(odd_units), -fraction_digits);
    }
    values.push_back(tie);
    values.push_back(-tie);
  }
  // Random values: mantissas from -1 to 1 over binary exponents -60 to 70,
  // every other one cut to a few binary places (which makes ties common),
  // and some over the whole range of doubles.
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-60, 70);
  std::uniform_int_distribution<int> places(1, 12);
  std::uniform_int_distribution<std::uint64_t> any_bits;
  for (int i = 0; i < 6000; ++i) {
    double value = std::ldexp(mantissa(random), exponent(random));
    if (i % 2 == 1) {
      const int p = places(random);
      value = std::ldexp(std::round(std::ldexp(value, p)), -p);
    }
    values.push_back(value);
  }
  for (int i = 0; i < 400; ++i) {
    const double value = std::bit_cast<double>(any_bits(random));
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

const std::vector<double>& Values() {
  static const std::vector<double> values = TestValues();
  return values;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FastFormatFixed, WritesTheReferenceTextForEveryValueItTakes) {
  int taken = 0;
  for (const double value : Values()) {
    for (const std::string& separator : {kSeparators[0], kSeparators[2], kSeparators[3], kSeparators[5]}) {
      if (!fast::TakesFixed(value, separator)) continue;
      ++taken;
      ASSERT_EQ(fast::FixedText<4>(value, separator), reference::FormatFixed(value, 4, separator))
          << std::hexfloat << value;
      ASSERT_EQ(fast::FixedText<5>(value, separator), reference::FormatFixed(value, 5, separator))
          << std::hexfloat << value;
      ASSERT_EQ(fast::FixedText<10>(value, separator), reference::FormatFixed(value, 10, separator))
          << std::hexfloat << value;
    }
  }
  EXPECT_GT(taken, 10000);
}

TEST(FastFormatFixed, TakesNoLongSeparatorAndNoMagnitudeOutsideItsRange) {
  EXPECT_FALSE(fast::TakesFixed(1.5, kSeparators[6]));
  EXPECT_TRUE(fast::TakesFixed(1.5, kSeparators[5]));
  EXPECT_TRUE(fast::TakesFixed(0x1p-11, "."));
  EXPECT_FALSE(fast::TakesFixed(std::nextafter(0x1p-11, 0.0), "."));
  EXPECT_TRUE(fast::TakesFixed(std::nextafter(0x1p52, 0.0), "."));
  EXPECT_FALSE(fast::TakesFixed(0x1p52, "."));
  EXPECT_TRUE(fast::TakesFixed(0.0, "."));
  EXPECT_TRUE(fast::TakesFixed(-0.0, "."));
  EXPECT_FALSE(fast::TakesFixed(5e-324, "."));
  EXPECT_FALSE(fast::TakesFixed(INFINITY, "."));
  EXPECT_FALSE(fast::TakesFixed(NAN, "."));
}

TEST(FormatFixed, IsTheReferenceForEveryValueDecimalCountAndSeparator) {
  const std::vector<double>& values = Values();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double value = values[i];
    for (int decimals = 0; decimals <= 20; ++decimals) {
      // Every separator on a share of the values, the usual one on all.
      const std::size_t separators = i % 8 == 0 ? kSeparators.size() : 1;
      for (std::size_t s = 0; s < separators; ++s) {
        ASSERT_EQ(numtext::FormatFixed(value, decimals, kSeparators[s]),
                  reference::FormatFixed(value, decimals, kSeparators[s]))
            << std::hexfloat << value << " to " << decimals << " decimals, separator \"" << kSeparators[s] << "\"";
      }
    }
  }
}

// What a Write function puts at the start of a room of `room` bytes (the
// bytes after the text are set, so that a write past it shows), or nothing
// when it says the text does not fit.
template <typename Write>
std::optional<std::string> WrittenInRoom(std::size_t room, const Write& write) {
  std::vector<char> buffer(room + 8, '#');
  char* const end = write(buffer.data(), buffer.data() + room);
  if (end == nullptr) return std::nullopt;
  EXPECT_EQ(std::string(buffer.begin() + (end - buffer.data()), buffer.end()),
            std::string(room - static_cast<std::size_t>(end - buffer.data()) + 8, '#'));
  return std::string(buffer.data(), end);
}

// The written forms give the string forms' texts where there is room for
// them, exactly so much or more, and say so where there is one byte less.
TEST(WrittenNumberTexts, AreTheStringTextsWhereTheyFitAndNothingWhereTheyDoNot) {
  const std::vector<double>& values = Values();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double value = values[i];
    const std::size_t separators = i % 8 == 0 ? kSeparators.size() : 1;
    for (std::size_t s = 0; s < separators; ++s) {
      const std::string& separator = kSeparators[s];
      for (const int decimals : {0, 4, 5, 10, 17}) {
        const std::string text = numtext::FormatFixed(value, decimals, separator);
        for (const std::size_t room : {text.size(), text.size() + 30}) {
          ASSERT_EQ(WrittenInRoom(room, [&](char* to, char* end) {
                      return numtext::WriteFormatFixed(to, end, value, decimals, separator);
                    }),
                    text)
              << std::hexfloat << value << " to " << decimals << " decimals, separator "" << separator << """;
        }
        ASSERT_EQ(WrittenInRoom(text.size() - 1, [&](char* to, char* end) {
                    return numtext::WriteFormatFixed(to, end, value, decimals, separator);
                  }),
                  std::nullopt);
      }
      const std::string text = numtext::NumberText(value, separator);
      ASSERT_EQ(WrittenInRoom(text.size(),
                              [&](char* to, char* end) { return numtext::WriteNumberText(to, end, value, separator); }),
                text)
          << std::hexfloat << value << " separator \"" << separator << "\"";
      ASSERT_EQ(WrittenInRoom(text.size() - 1,
                              [&](char* to, char* end) { return numtext::WriteNumberText(to, end, value, separator); }),
                std::nullopt);
    }
  }
}

TEST(FastNumberText, WritesTheReferenceTextForEveryValueItTakes) {
  int taken = 0;
  for (const double value : Values()) {
    for (const std::string& separator : kSeparators) {
      if (!fast::TakesGeneral(value, separator)) continue;
      ++taken;
      ASSERT_EQ(fast::GeneralText(value, separator), reference::NumberText(value, separator))
          << std::hexfloat << value << " separator \"" << separator << "\"";
    }
  }
  EXPECT_GT(taken, 20000);
}

TEST(FastNumberText, TakesOnlyWhatItWritesInPlainForm) {
  EXPECT_TRUE(fast::TakesGeneral(0.0, "."));
  EXPECT_TRUE(fast::TakesGeneral(-0.0, "."));
  EXPECT_TRUE(fast::TakesGeneral(0x1p-16, "."));
  EXPECT_FALSE(fast::TakesGeneral(std::nextafter(0x1p-16, 0.0), "."));
  EXPECT_TRUE(fast::TakesGeneral(std::nextafter(999999999999999.5, 0.0), "."));
  EXPECT_FALSE(fast::TakesGeneral(999999999999999.5, "."));
  EXPECT_FALSE(fast::TakesGeneral(1.5, kSeparators[6]));
  EXPECT_FALSE(fast::TakesGeneral(INFINITY, "."));
  EXPECT_FALSE(fast::TakesGeneral(NAN, "."));
}

TEST(NumberText, IsTheReferenceForEveryValueAndSeparator) {
  for (const double value : Values()) {
    for (const std::string& separator : kSeparators) {
      ASSERT_EQ(numtext::NumberText(value, separator), reference::NumberText(value, separator))
          << std::hexfloat << value << " separator \"" << separator << "\"";
    }
  }
}

// Texts of every kind: what FormatFixed and NumberText write, and random
// signed digits with a separator, an exponent, blanks or a stray byte.
std::vector<std::string> TestTexts(const std::string& separator) {
  std::vector<std::string> texts;
  const std::vector<double>& values = Values();
  for (std::size_t i = 0; i < values.size(); i += 3) {
    texts.push_back(numtext::NumberText(values[i], separator));
    texts.push_back(numtext::FormatFixed(values[i], static_cast<int>(i % 21), separator));
  }
  std::mt19937_64 random(7041);
  std::uniform_int_distribution<int> length(0, 20);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> choice(0, 11);
  for (int i = 0; i < 6000; ++i) {
    std::string text;
    const int sign = choice(random);
    if (sign == 0) text += '+';
    if (sign <= 4 && sign > 0) text += '-';
    std::string digits;
    for (int n = length(random); n > 0; --n) digits += static_cast<char>('0' + digit(random));
    if (choice(random) < 8 && !digits.empty()) {
      digits.insert(static_cast<std::size_t>(choice(random)) % (digits.size() + 1), separator);
    }
    text += digits;
    const int extra = choice(random);
    // Appended piece by piece: GCC 12 warns falsely of overlap (-Wrestrict)
    // in the operator+ of two strings.
    if (extra == 0) text.append("e").append(std::to_string(choice(random) * 7 - 40));
    if (extra == 1) text.append("E+").append(std::to_string(choice(random) * 31));
    if (extra == 2) {
      std::string padded(1, ' ');
      padded += text;
      padded += '\t';
      text = std::move(padded);
    }
    if (extra == 3) text += 'x';
    if (extra == 4) text += separator;
    texts.push_back(text);
  }
  for (const char* odd : {"", "-", "+", ".", "-.", "e5", "1e", "--1", "0", "-0", "-0.0", "000000000000001",
                          "1234567890123456", "123456789012345", "0.000000000000001", "9007199254740993"}) {
    texts.emplace_back(odd);
  }
  return texts;
}

TEST(FastParseNumber, ReadsTheReferenceValueOfEveryTextItTakes) {
  int taken = 0;
  for (const std::string& separator : kSeparators) {
    if (!fast::IsPlainSeparator(separator)) continue;
    for (const std::string& text : TestTexts(separator)) {
      const std::optional<double> fast_value = fast::ReadShortDecimal(text, separator.front());
      if (!fast_value) continue;
      ++taken;
      const numtext::NumberParse expected = reference::ParseNumber(text, separator);
      ASSERT_TRUE(expected.ok()) << text;
      ASSERT_TRUE(SameBits(*fast_value, expected.value)) << text << " separator \"" << separator << "\"";
    }
  }
  EXPECT_GT(taken, 5000);
}

TEST(FastParseNumber, TakesNoSeparatorThatCouldBeReadAsPartOfANumber) {
  for (const char* separator : {"", "ab", "5", "-", "+", " ", "\t", "\xd9\xab"}) {
    EXPECT_FALSE(fast::IsPlainSeparator(separator)) << separator;
  }
  EXPECT_TRUE(fast::IsPlainSeparator("."));
  EXPECT_TRUE(fast::IsPlainSeparator(","));
}

TEST(ParseNumber, IsTheReferenceForEveryTextAndSeparator) {
  for (const std::string& separator : kSeparators) {
    for (const std::string& text : TestTexts(separator)) {
      const numtext::NumberParse parsed = numtext::ParseNumber(text, separator);
      const numtext::NumberParse expected = reference::ParseNumber(text, separator);
      ASSERT_EQ(parsed.status, expected.status) << text << " separator \"" << separator << "\"";
      ASSERT_TRUE(SameBits(parsed.value, expected.value)) << text << " separator \"" << separator << "\"";
    }
  }
}

}  // namespace
}  // namespace kcoord::numtext
