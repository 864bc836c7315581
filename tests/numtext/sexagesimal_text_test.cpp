#include "kcoord/numtext/sexagesimal_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "case_names.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::numtext {
namespace {

TEST(DecimalDegrees, ShowTheirFifteenDigitsAfterARoundTripThroughRadians) {
  EXPECT_EQ(NumberText(geodesy::RadiansToDegrees(geodesy::DegreesToRadians(127.50416666666666)), "."), "127.504166666667");
}

struct SplitCase {
  double degrees;
  const char* whole;
  int minutes;
  const char* seconds;
};

class SplitDmsCases : public testing::TestWithParam<SplitCase> {};

std::string SplitCaseName(const testing::TestParamInfo<SplitCase>& info) {
  return numtext::test::NameOfValue(info.param.degrees) + "_degrees";
}

TEST_P(SplitDmsCases, ShowsAsExpected) {
  const SplitCase& c = GetParam();
  const SplitAngle split = SplitDms(c.degrees, ".");
  EXPECT_EQ(NumberText(split.degrees, "."), c.whole);
  EXPECT_EQ(split.minutes, c.minutes);
  EXPECT_EQ(split.seconds_text, c.seconds);
  EXPECT_EQ(FormatFixed(split.seconds, 5, "."), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, SplitDmsCases,
    testing::Values(SplitCase{127.50416666666666, "127", 30, "15.00000"}, SplitCase{127, "127", 0, "0.00000"},
                    SplitCase{-126.5, "-127", 30, "0.00000"}, SplitCase{-0.5, "-1", 30, "0.00000"},
                    SplitCase{-0.0000001, "-1", 59, "59.99964"},
                    SplitCase{126.99999, "126", 59, "59.96400"},       // no carry
                    SplitCase{126.9999999999, "127", 0, "0.00000"},    // seconds and minutes carried
                    SplitCase{37.0028531696, "37", 0, "10.27141"},
                    // Seconds just below the carry, and carried from far below 1e-5.
                    SplitCase{37.0 + 10.0 / 60 + 59.999995 / 3600, "37", 10, "59.99999"},
                    SplitCase{126.99999999986, "127", 0, "0.00000"}, SplitCase{-0.00000001, "-1", 59, "59.99996"},
                    // Tiny negative angles whose fraction of a degree rounds to 1: the
                    // whole degree above, never 60 minutes (-1e-13 seconds is the second).
                    SplitCase{-1e-20, "0", 0, "0.00000"}, SplitCase{-1e-13 / 3600, "0", 0, "0.00000"},
                    SplitCase{-5e-324, "0", 0, "0.00000"}, SplitCase{-1e-16, "0", 0, "0.00000"}),
    SplitCaseName);

TEST(SplitDms, CarriedSecondsAreATinyNegativeNumber) {
  const SplitAngle split = SplitDms(126.9999999999, ".");
  EXPECT_LT(split.seconds, 0);
  EXPECT_GT(split.seconds, -0.000005);
  EXPECT_NEAR(split.seconds, -0.00000036, 0.00000001);
}

TEST(SplitDms, CarryIntoTheMinutesOnly) {
  // 10 minutes 59.999999 seconds shows as 11 minutes 0.00000 seconds.
  const SplitAngle split = SplitDms(37 + 10.0 / 60 + 59.999999 / 3600, ",");
  EXPECT_EQ(split.degrees, 37);
  EXPECT_EQ(split.minutes, 11);
  EXPECT_EQ(split.seconds_text, "0,00000");
}

// The carry decided without the seconds' text is the one decided on it:
// near every carry (seconds that show as 59.99999 or as 60.00000, at each
// minute and at the whole degree), on the cases above, and with
// separators that would read as more digits of the whole seconds or as
// none.
TEST(SplitDmsWithoutText, SplitsAsSplitDmsWithEverySeparator) {
  std::vector<double> angles{127.50416666666666, -126.5, -0.0000001, 126.9999999999, -1e-20, -5e-324, 0, 1e-9};
  for (const double minutes : {0.0, 10.0, 59.0}) {
    for (const double seconds : {59.999994, 59.999995, 59.9999949999, 59.999999, 60.0}) {
      const double angle = 37 + minutes / 60 + seconds / 3600;
      for (const double near : {angle, std::nextafter(angle, 0.0), std::nextafter(angle, 90.0)}) {
        angles.push_back(near);
        angles.push_back(-near);
      }
    }
  }
  for (const char* separator : {".", ",", "", "5", "0.", "-", "\xd9\xab"}) {
    for (const double degrees : angles) {
      SCOPED_TRACE(testing::Message() << std::hexfloat << degrees << " separator \"" << separator << "\"");
      const SplitAngle with_text = SplitDms(degrees, separator);
      const SplitAngle without = SplitDmsWithoutText(degrees, separator);
      EXPECT_EQ(without.degrees, with_text.degrees);
      EXPECT_EQ(without.minutes, with_text.minutes);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(without.seconds), std::bit_cast<std::uint64_t>(with_text.seconds));
      EXPECT_EQ(without.seconds_text, "");
      EXPECT_EQ(FormatFixed(without.seconds, kSecondsDecimals, separator), with_text.seconds_text);
    }
  }
}

}  // namespace
}  // namespace kcoord::numtext
