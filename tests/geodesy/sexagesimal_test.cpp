/*
 * Checks angle conversion between degrees, minutes and seconds, decimal degrees and radians,
 * mostly by exact equality, so that even a reordered multiplication can fail.
 */
#include "kcoord/geodesy/sexagesimal.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/constants.hpp"

#include "case_name.hpp"

namespace kcoord::geodesy {
namespace {

struct DmsCase {
  double degrees, minutes, seconds, expected;
};

void PrintTo(const DmsCase& c, std::ostream* os) {
  *os << c.degrees << "° " << c.minutes << "' " << c.seconds << '"';
}

class DmsToDegreesCases : public testing::TestWithParam<DmsCase> {};

// The result is degrees + minutes / 60 + seconds / 3600, with no range check on minutes. For -127
// and 30 that gives -127 + 0.5 = -126.5, so a caller must negate every term of a negative angle.
TEST_P(DmsToDegreesCases, AddsEveryTermWithItsOwnSign) {
  const DmsCase& c = GetParam();
  EXPECT_EQ(DmsToDegrees(c.degrees, c.minutes, c.seconds), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Terms, DmsToDegreesCases,
                         testing::Values(DmsCase{127, 30, 15, 127.50416666666666},
                                         DmsCase{127, 90, 0, 128.5},   // minutes beyond 59
                                         DmsCase{-127, 30, 0, -126.5},  // the sign is not shared
                                         DmsCase{-10, 30, 0, -9.5}, DmsCase{37, 75, 0, 38.25},
                                         DmsCase{127.5, 0, 0, 127.5}),
    test_support::CaseName());

// Multiplying by kPi before dividing by 180 fixes the last digits. A pi of full precision would
// give 0.6283185307179586 for 36 degrees.
TEST(DegreesAndRadians, UseTheSystemPiWithTheProductFirst) {
  EXPECT_EQ(DegreesToRadians(127), 2.2165681500327965);
  EXPECT_EQ(DegreesToRadians(37.5), 0.6544984694978729);
  EXPECT_EQ(DegreesToRadians(36), 0.628318530717958);
  EXPECT_EQ(DegreesToRadians(180), kPi);
  EXPECT_EQ(RadiansToDegrees(kPi), 180);
}

// The product is formed first, so the largest double overflows even where the final quotient would
// fit.
TEST(DegreesAndRadians, OverflowIsAnArithmeticFault) {
  EXPECT_THROW(DegreesToRadians(std::numeric_limits<double>::max()), ArithmeticFault);
  EXPECT_THROW(RadiansToDegrees(std::numeric_limits<double>::max()), ArithmeticFault);
  EXPECT_THROW(DmsToDegrees(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0),
               ArithmeticFault);
}

}  // namespace
}  // namespace kcoord::geodesy
