/*
 * Pins the ellipsoid axes and grid constants to exact decimals, so that an edit to a table entry
 * shows up here and not as a small shift in projected coordinates. The parameterised suite
 * compares one grid row per case, field by field. The remaining tests check relations between
 * entries and the row numbers at which lookup must throw.
 */
#include "kcoord/geodesy/reference_tables.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/numtext/number_text.hpp"

#include "case_name.hpp"

namespace kcoord::geodesy {
namespace {

TEST(EllipsoidTable, HoldsThePublishedAxes) {
  EXPECT_EQ(EllipsoidTable::Row(0).r_major, 6377397.155);
  EXPECT_EQ(EllipsoidTable::Row(0).r_minor, 6356078.96325);
  EXPECT_EQ(EllipsoidTable::Row(1).r_major, 6378137.0);
  EXPECT_EQ(EllipsoidTable::Row(1).r_minor, 6356752.3142);
}

// For row 0 this is 6377397.155 / 21318.19175 = 299.1528. The tolerance is tight: a change of
// 0.0001 in the minor axis of row 1 already moves its result by about 1.4e-6.
TEST(EllipsoidTable, InverseFlatteningsFollowFromTheAxes) {
  const auto inverse_flattening = [](const Ellipsoid& e) { return e.r_major / (e.r_major - e.r_minor); };
  EXPECT_NEAR(inverse_flattening(EllipsoidTable::Row(0)), 299.1528189, 1e-6);
  EXPECT_NEAR(inverse_flattening(EllipsoidTable::Row(1)), 298.2572229, 1e-6);
}

// Northing comes before easting here, so a case ending in 600000, 400000 means northing 600000 and
// easting 400000.
struct GridRowCase {
  int row;
  double scale_factor;
  double lon_center;
  double lat_origin;
  double false_northing;
  double false_easting;
};

void PrintTo(const GridRowCase& c, std::ostream* os) { *os << "row " << c.row; }

class GridSystemTableRows : public testing::TestWithParam<GridRowCase> {};

TEST_P(GridSystemTableRows, HoldsTheDecimalRadiansAsWritten) {
  const GridRowCase& c = GetParam();
  const GridSystem& row = GridSystemTable::Row(c.row);
  EXPECT_EQ(row.scale_factor, c.scale_factor);
  EXPECT_EQ(row.lon_center, c.lon_center);
  EXPECT_EQ(row.lat_origin, c.lat_origin);
  EXPECT_EQ(row.false_northing, c.false_northing);
  EXPECT_EQ(row.false_easting, c.false_easting);
}

INSTANTIATE_TEST_SUITE_P(
    AllRows, GridSystemTableRows,
    testing::Values(GridRowCase{1, 1.0, 2.18171200985643, 0.663225115757845, 500000, 200000},
                    GridRowCase{2, 1.0, 2.21661859489632, 0.663225115757845, 500000, 200000},
                    GridRowCase{3, 1.0, 2.2515251799362, 0.663225115757845, 500000, 200000},
                    GridRowCase{4, 0.9999, 2.23402144255274, 0.663225115757845, 600000, 400000},
                    GridRowCase{5, 0.9996, 2.25147473507269, 0, 0, 500000},
                    GridRowCase{6, 0.9996, 2.14675497995303, 0, 0, 500000}),
    test_support::CaseName());

// The two values differ by about 5e-15, so replacing the stored literal with a computed expression
// would fail here.
TEST(GridSystemTable, RadiansAreNotComputedFromDegrees) {
  // 129 * pi / 180 in full precision differs from the stored decimal.
  EXPECT_NE(GridSystemTable::Row(5).lon_center, 2.2514747350726849);
}

// The fraction 0.002890277778 times 3600 gives 10.405 seconds. Row 3 carries the same offset from
// 129 degrees, which keeps it distinct from row 5.
TEST(GridSystemTable, BeltCentralMeridiansLie10Point405SecondsEastOfTheDegree) {
  EXPECT_EQ(numtext::NumberText(RadiansToDegrees(GridSystemTable::Row(1).lon_center), "."), "125.002890277778");
  EXPECT_NE(GridSystemTable::Row(3).lon_center, GridSystemTable::Row(5).lon_center);
}

// Ellipsoid rows count from 0 and grid rows from 1, so row 0 is valid in one table only.
TEST(ReferenceTables, RejectRowsThatDoNotExist) {
  EXPECT_THROW(EllipsoidTable::Row(-1), std::out_of_range);
  EXPECT_THROW(EllipsoidTable::Row(2), std::out_of_range);
  EXPECT_THROW(GridSystemTable::Row(0), std::out_of_range);
  EXPECT_THROW(GridSystemTable::Row(7), std::out_of_range);
}

}  // namespace
}  // namespace kcoord::geodesy
