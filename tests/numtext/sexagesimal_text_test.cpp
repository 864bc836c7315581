/*
 * Checks the split of decimal degrees into whole degrees, minutes and seconds, and the hemisphere
 * text made from it. The split rounds the degrees down, so minutes and seconds count upwards even
 * for negative angles, and seconds that would show as 60 are carried. SplitDms is held against
 * written-out cases, and SplitDmsWithoutText against SplitDms bit by bit. At the end,
 * MagnitudeOfSplit turns the shown parts of a split into an unsigned angle, to which
 * HemisphereDmsText adds the letter.
 */
#include "kcoord/numtext/sexagesimal_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "case_names.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::numtext {
namespace {

// The trip through radians may change the last bits of the double; showing 15 digits hides that.
TEST(DecimalDegrees, ShowTheirFifteenDigitsAfterARoundTripThroughRadians) {
  EXPECT_EQ(NumberText(geodesy::RadiansToDegrees(geodesy::DegreesToRadians(127.50416666666666)), "."), "127.504166666667");
}

// The whole degrees are compared as NumberText shows them, so a zero with a minus sign would pass
// as "0".
struct SplitCase {
  double degrees;
  const char* whole;
  int minutes;
  const char* seconds;
};

class SplitDmsCases : public testing::TestWithParam<SplitCase> {};

// Only the angle is in the name, so an angle can appear just once in the table.
std::string SplitCaseName(const testing::TestParamInfo<SplitCase>& info) {
  return numtext::test::NameOfValue(info.param.degrees) + "_degrees";
}

TEST_P(SplitDmsCases, ShowsAsExpected) {
  const SplitCase& c = GetParam();
  const SplitAngle split = SplitDms(c.degrees, ".");
  EXPECT_EQ(NumberText(split.degrees, "."), c.whole);
  EXPECT_EQ(split.minutes, c.minutes);
  EXPECT_EQ(split.seconds_text, c.seconds);
  // The number and the text must tell the same story: formatting the seconds again gives the same
  // text, also after a carry, when the number is slightly negative and its minus is not shown.
  EXPECT_EQ(FormatFixed(split.seconds, 5, "."), c.seconds);
}

// -0.5 is -1 degree plus 30 minutes. For 126.9999999999 the seconds are 59.99999964, which would
// show as 60.00000, so they carry into the minutes, and the 60 minutes carry into 127 degrees.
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
  // Half a unit of the fifth decimal: anything lower would show as -0.00001 and not as zero.
  EXPECT_GT(split.seconds, -0.000005);
  // What remains of 59.99999964 once 60 is taken away for the carry.
  EXPECT_NEAR(split.seconds, -0.00000036, 0.00000001);
}

TEST(SplitDms, CarryIntoTheMinutesOnly) {
  // 10 minutes 59.999999 seconds shows as 11 minutes 0.00000 seconds.
  const SplitAngle split = SplitDms(37 + 10.0 / 60 + 59.999999 / 3600, ",");
  // The carry ends at 11 minutes, so the degrees stay as they were.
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
      // The sum above is itself rounded and may land on either side of a carry, so the doubles
      // next to it are tried too. 90 is merely a target above all these angles.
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
      // Compares the bits because == would treat 0.0 and -0.0 as equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(without.seconds), std::bit_cast<std::uint64_t>(with_text.seconds));
      EXPECT_EQ(without.seconds_text, "");
      // A caller that skipped the text can still make it later, provided it uses kSecondsDecimals.
      EXPECT_EQ(FormatFixed(without.seconds, kSecondsDecimals, separator), with_text.seconds_text);
    }
  }
}

struct DecimalsCase {
  double degrees;
  int decimals;
  const char* whole;
  int minutes;
  const char* seconds;
};

// Names the decimals too, since the same angle occurs with several counts.
void PrintTo(const DecimalsCase& c, std::ostream* out) {
  *out << numtext::test::NameOfValue(c.degrees) << " degrees with " << c.decimals << " decimals";
}

class SplitDmsDecimals : public testing::TestWithParam<DecimalsCase> {};

// The number of decimals decides whether there is a carry: 59.996 seconds round to 60.00 with two
// decimals and go to the next minute, but stay 59.99600 with five.
TEST_P(SplitDmsDecimals, CarryOnTheSecondsAsTheyShowWithThem) {
  const DecimalsCase& c = GetParam();
  const SplitAngle split = SplitDms(c.degrees, c.decimals, ".");
  EXPECT_EQ(NumberText(split.degrees, "."), c.whole);
  EXPECT_EQ(split.minutes, c.minutes);
  EXPECT_EQ(split.seconds_text, c.seconds);
  EXPECT_EQ(FormatFixed(split.seconds, c.decimals, "."), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, SplitDmsDecimals,
    testing::Values(DecimalsCase{127.0028902778, 0, "127", 0, "10"}, DecimalsCase{127.0028902778, 2, "127", 0, "10.41"},
                    DecimalsCase{127.0028902778, 8, "127", 0, "10.40500008"},
                    // 59.996 seconds: 60.00 with two decimals, carried; 59.99600 with five.
                    DecimalsCase{37 + 59.996 / 3600, 2, "37", 1, "0.00"},
                    DecimalsCase{37 + 59.996 / 3600, 5, "37", 0, "59.99600"},
                    DecimalsCase{37 + 59.6 / 3600, 0, "37", 1, "0"},
                    DecimalsCase{-0.246, 1, "-1", 45, "14.4"}),
    test_support::CaseName());

// Ties the overload without a count to kSecondsDecimals, so the two cannot drift apart.
TEST(SplitDms, WithFiveDecimalsIsTheWindowsSplit) {
  for (const double degrees : {127.50416666666666, -126.5, 126.9999999999, -1e-20, 37 + 10.0 / 60 + 59.999999 / 3600}) {
    const SplitAngle window = SplitDms(degrees, ",");
    const SplitAngle five = SplitDms(degrees, kSecondsDecimals, ",");
    EXPECT_EQ(five.degrees, window.degrees);
    EXPECT_EQ(five.minutes, window.minutes);
    EXPECT_EQ(five.seconds_text, window.seconds_text);
  }
}

struct MagnitudeCase {
  double degrees;
  int decimals;
  const char* east_west;  // the angle as a longitude
};

void PrintTo(const MagnitudeCase& c, std::ostream* out) { *out << c.east_west; }

class HemisphereTexts : public testing::TestWithParam<MagnitudeCase> {};

TEST_P(HemisphereTexts, AreTheMagnitudeOfTheSplitWithItsLetter) {
  const MagnitudeCase& c = GetParam();
  const SplitAngle split = SplitDms(c.degrees, c.decimals, ".");
  // Works from the parts as they are shown, not from the angle. With no decimals -0.246 splits
  // into -1, 45 and 14, and one degree less 45'14" is 0°14'46".
  const AngleMagnitude magnitude =
      MagnitudeOfSplit(NumberText(split.degrees, "."), std::to_string(split.minutes), split.seconds_text, c.decimals);
  EXPECT_EQ(HemisphereDmsText(magnitude, 'E', 'W'), c.east_west);
}

// Minutes and whole seconds are padded to two digits, the degrees are not. -1.9999999999 rounds
// down to -2 degrees with zero minutes and seconds, so it keeps its W, while -1e-12 carries up to
// 0 degrees and loses it.
INSTANTIATE_TEST_SUITE_P(
    Angles, HemisphereTexts,
    testing::Values(MagnitudeCase{127.0028902778, 5, "127°00'10.40500\"E"},
                    MagnitudeCase{-0.246, 5, "0°14'45.60000\"W"}, MagnitudeCase{-0.246, 0, "0°14'46\"W"},
                    MagnitudeCase{-126.5, 2, "126°30'00.00\"W"}, MagnitudeCase{37.5, 3, "37°30'00.000\"E"},
                    // A negative angle whose split shows nothing but zeros has no W.
                    MagnitudeCase{-1e-12, 5, "0°00'00.00000\"E"},
                    MagnitudeCase{-1.9999999999, 5, "2°00'00.00000\"W"},
                    MagnitudeCase{-10.99999999, 4, "11°00'00.0000\"W"}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::numtext
