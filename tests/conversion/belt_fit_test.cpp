// Grid points judged against the meridian of their belt: the numbers of a
// point whose x and y were swapped lie far from it.
#include "kcoord/conversion/point_conversion.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <span>

#include "case_name.hpp"
#include "no_messages.hpp"
#include "system_printing.hpp"

namespace kcoord::conversion {
namespace {

struct BeltCase {
  const char* name;
  CalculatorSystem from;
  TypedInput point;
  BeltFit fit;
};

void PrintTo(const BeltCase& c, std::ostream* out) { *out << c.name; }

class BeltFits : public testing::TestWithParam<BeltCase> {};

TEST_P(BeltFits, JudgeAGridPointAgainstItsBeltsMeridian) {
  const BeltCase& c = GetParam();
  CalculatorConversion conversion(c.from, {geodesy::kWgs84, geodesy::kGeographic});
  PointOutcome outcome;
  test_support::NoPointMessages silent;
  conversion.Convert(std::span(&c.point, 1), std::span(&outcome, 1), silent);
  ASSERT_TRUE(outcome.converted()) << outcome.failure.English();
  EXPECT_EQ(outcome.belt, c.fit);
}

constexpr CalculatorSystem kCentral{geodesy::kBessel, geodesy::kTmCentral};

INSTANTIATE_TEST_SUITE_P(
    Points, BeltFits,
    testing::Values(
        BeltCase{"Seoul City Hall", kCentral, {198056.4417, 451935.2860, 0}, BeltFit::kWithin},
        // Swapped, but 2.77 degrees east: within reach of the meridian.
        BeltCase{"Seoul swapped", kCentral, {451935.2860, 198056.4417, 0}, BeltFit::kWithin},
        // A point by the border swapped lands 3.96 degrees east.
        BeltCase{"the north swapped", kCentral, {560000, 210000, 0}, BeltFit::kOutsideSwappedWithin},
        BeltCase{"far east either way", kCentral, {560000, 560000, 0}, BeltFit::kOutside},
        BeltCase{"far west of UTM 52", {geodesy::kWgs84, geodesy::kUtm52}, {100000, 3980000, 0}, BeltFit::kOutside},
        BeltCase{"Seoul in UTM 52", {geodesy::kWgs84, geodesy::kUtm52}, {321499.9577, 4159993.5381, 0},
                 BeltFit::kWithin},
        // KATEC spans the country, and a point far outside the area is told
        // as such: neither is judged.
        BeltCase{"KATEC far west", {geodesy::kBessel, geodesy::kKatec}, {50000, 400000, 0}, BeltFit::kWithin},
        BeltCase{"outside the area", kCentral, {1200000, 210000, 0}, BeltFit::kWithin},
        BeltCase{"a geographic input", {geodesy::kBessel, geodesy::kGeographic}, {131.5, 37, 0}, BeltFit::kWithin}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::conversion
