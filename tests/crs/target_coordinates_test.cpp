// A caller that wants only the target's coordinates is spared the pass of
// PROJ from a projected target back to its longitude and latitude, where
// the grid alone places a point; nothing else of any outcome may change.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kcoord/crs/database.hpp"
#include "kcoord/crs/proj_conversion.hpp"
#include "kcoord/crs/step_plan.hpp"
#include "sure_grid_box.hpp"

#include "case_name.hpp"
#include "no_messages.hpp"
#include "system_printing.hpp"
#include "proj_oracle.hpp"

namespace kcoord::crs {
namespace {

using conversion::OutputParts;
using conversion::PointOutcome;
using conversion::TypedInput;

// Compares bytes, so a NaN equals the same NaN and 0.0 differs from -0.0.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Pair {
  const char* name;
  System from;
  System to;
  bool spares_positions;  // Korea's points lie in a sure box of the target's grid
};

void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.name; }

// Points from 118°E to 138°E and 28°N to 44°N (Korea, its seas and well
// beyond the areas of Korea's operations) in the coordinates of `system`,
// each also with its x and y swapped; and points no conversion can make
// sense of.
std::vector<TypedInput> PointsIn(Database& database, const System& system) {
  // 69 longitudes by 70 latitudes: 4830 points, all at height 25.
  std::vector<TypedInput> wgs84;
  for (double lon = 118; lon <= 138; lon += 0.29) {
    for (double lat = 28; lat <= 44; lat += 0.23) wgs84.push_back({lon, lat, 25});
  }
  ProjConversion into(std::make_shared<const ConversionPlan>(database, EpsgCode{4326}, system));
  // Convert() fills one outcome per input under the same index, so the outcomes are sized
  // beforehand.
  std::vector<PointOutcome> placed(wgs84.size());
  test_support::NoPointMessages silent;
  into.Convert(wgs84, placed, silent);
  std::vector<TypedInput> points;
  for (const PointOutcome& outcome : placed) {
    // Points that cannot be expressed in this system are left out, as they have no coordinates to
    // start from.
    if (!outcome.converted()) continue;
    const conversion::OutputPoint& output = outcome.output;
    // Without a grid the position itself is the point, longitude as x and latitude as y.
    const TypedInput point = output.grid ? TypedInput{output.grid->x, output.grid->y, output.height}
                                         : TypedInput{output.lon_degrees, output.lat_degrees, output.height};
    points.push_back(point);
    // Swapping takes points far from where they belong: in a geographic system 127, 38 becomes
    // longitude 38 and latitude 127, which is no latitude.
    points.push_back({point.y, point.x, point.height});
  }
  points.push_back({1e7, -1e7, 0});
  // Good plane coordinates with a height that is not finite, so only the height can make a
  // difference here.
  points.push_back({200000, 500000, NAN});
  points.push_back({200000, 500000, INFINITY});
  // Finite, but squaring it overflows a double.
  points.push_back({1e300, 1e300, 0});
  return points;
}

class TargetCoordinates : public testing::TestWithParam<Pair> {};

TEST_P(TargetCoordinates, GiveEveryOutcomeAsEverythingGivesIt) {
  Database database;
  const auto plan = std::make_shared<const ConversionPlan>(database, GetParam().from, GetParam().to);
  const std::vector<TypedInput> points = PointsIn(database, GetParam().from);
  // One conversion object serves both runs, so the parts asked for are the only thing that differs
  // between them.
  ProjConversion conversion(plan);
  test_support::NoPointMessages silent;
  std::vector<PointOutcome> everything(points.size());
  std::vector<PointOutcome> coordinates(points.size());
  conversion.Convert(points, everything, silent);
  conversion.Convert(points, coordinates, silent, OutputParts::kTargetCoordinates);

  std::size_t spared = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "point " << i << ": " << points[i].x << ", " << points[i].y);
    const PointOutcome& all = everything[i];
    const PointOutcome& some = coordinates[i];
    // The failure text must agree first: whether there is any output to compare depends on it.
    ASSERT_EQ(some.failure.English(), all.failure.English());
    EXPECT_EQ(some.outside_area, all.outside_area);
    EXPECT_EQ(some.belt, all.belt);
    if (!all.converted()) continue;
    EXPECT_TRUE(SameBits(some.output.height, all.output.height));
    ASSERT_EQ(some.output.grid.has_value(), all.output.grid.has_value());
    if (all.output.grid) {
      EXPECT_TRUE(SameBits(some.output.grid->x, all.output.grid->x));
      EXPECT_TRUE(SameBits(some.output.grid->y, all.output.grid->y));
    }
    // A spared position shows as NaN in both longitude and latitude, and is accepted only where a
    // grid gives the point. Anything else, a single NaN included, must match the full run bit for
    // bit.
    if (std::isnan(some.output.lon_degrees) && std::isnan(some.output.lat_degrees) && all.output.grid) {
      ++spared;
    } else {
      EXPECT_TRUE(SameBits(some.output.lon_degrees, all.output.lon_degrees));
      EXPECT_TRUE(SameBits(some.output.lat_degrees, all.output.lat_degrees));
    }
  }
  // Without this count the test would pass even if no position were ever spared. If all lattice
  // points convert, there are 9664 points with the swapped and the odd ones, so more than 483 must
  // be spared; where nothing may be spared the count must be zero.
  if (GetParam().spares_positions) {
    EXPECT_GT(spared, points.size() / 20) << "the grid placed too few points";
  } else {
    EXPECT_EQ(spared, 0u);
  }
}

// Used below both as a source and as a target; as a target it must get every position in full.
const System kCalculatorCentral = conversion::CalculatorSystem{geodesy::kBessel, geodesy::kTmCentral};

INSTANTIATE_TEST_SUITE_P(
    Pairs, TargetCoordinates,
    testing::Values(Pair{"Korean 1985 modified belt to the 2010 belt", EpsgCode{5174}, EpsgCode{5186}, true},
                    Pair{"WGS 84 to UTM-K", EpsgCode{4326}, EpsgCode{5179}, true},
                    Pair{"the 2010 belt to UTM zone 52N", EpsgCode{5186}, EpsgCode{32652}, true},
                    Pair{"UTM-K to the 2010 east belt, an operation for the world", EpsgCode{5179}, EpsgCode{5187},
                         true},
                    Pair{"the calculator's central belt to the 2010 belt", kCalculatorCentral, EpsgCode{5186}, true},
                    Pair{"the 2010 belt to WGS 84, a geographic target", EpsgCode{5186}, EpsgCode{4326}, false},
                    Pair{"the 2010 belt to the calculator's belt", EpsgCode{5186}, kCalculatorCentral, false},
                    Pair{"WGS 84 to the world's Mercator", EpsgCode{4326}, EpsgCode{3395}, true}),
    test_support::CaseName());

// The grid of `code` to its geographic base, as a ProjStep runs it.
crs_test::Pj ToGeographic(const crs_test::ProjOracle& oracle, int code) {
  Database database;
  // Only the plan's way back from its target is used, so WGS 84 as the source merely completes the
  // pair.
  const StepPlan plan = PlanStep(database, 4326, code);
  return crs_test::Pj(proj_create(oracle.context(), plan.target_to_geographic.c_str()));
}

// The region is given as west, east, south, north in degrees; found tells whether a box is
// expected at all.
struct RegionCase {
  const char* name;
  int code;
  conversion::LonLatBox region;
  bool found;
};

void PrintTo(const RegionCase& c, std::ostream* out) { *out << c.name; }

class SureBoxes : public testing::TestWithParam<RegionCase> {};

// Every point of a box, its edges and a dense lattice inside, lies in the
// region by PROJ's own pass: the box is sure.
TEST_P(SureBoxes, HoldOnlyPointsWhosePositionsLieInTheirRegion) {
  const RegionCase& c = GetParam();
  const crs_test::ProjOracle oracle;
  const crs_test::Pj to_geographic = ToGeographic(oracle, c.code);
  const std::optional<detail::GridBox> box = detail::SureGridBox(to_geographic.get(), c.region);
  // Where no box is expected, getting none is the whole test, and the case ends below.
  ASSERT_EQ(box.has_value(), c.found);
  if (!box) return;
  // Both loops include their last step, so the edges are tested too: 401 by 401, or 160801 points
  // a box.
  constexpr int kSteps = 400;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const double x = box->west + (box->east - box->west) * i / kSteps;
      const double y = box->south + (box->north - box->south) * j / kSteps;
      const PJ_COORD position = proj_trans(to_geographic.get(), PJ_FWD, proj_coord(x, y, 0, HUGE_VAL));
      // An assertion rather than an expectation, so that a wrong box ends the case at its first
      // stray point instead of reporting thousands.
      ASSERT_TRUE(c.region.Contains(position.xy.x, position.xy.y)) << x << ", " << y;
    }
  }
}

// The lattice test would also pass for a box far too small; this one asks that the box be large
// enough to be of use.
TEST(SureBoxes, TakeInNearlyAllOfKoreasMainland) {
  const crs_test::ProjOracle oracle;
  const crs_test::Pj to_geographic = ToGeographic(oracle, 5186);
  const std::optional<detail::GridBox> box =
      detail::SureGridBox(to_geographic.get(), conversion::LonLatBox{124.53, 130.01, 33.14, 38.64});
  ASSERT_TRUE(box.has_value());
  // Baengnyeong Island's and Ulleungdo's latitudes, Seoul and Busan: within.
  const std::vector<std::array<double, 2>> places{{126.978, 37.5665}, {129.0756, 35.1796}, {124.75, 37.96},
                                                   {129.9, 37.5}, {126.5, 33.3}};
  // EPSG:4737 is the geographic base of EPSG:5186, so the places are only projected, with no
  // change of datum.
  const crs_test::Pj into_grid = oracle.Between(4737, 5186);
  for (const auto& [lon, lat] : places) {
    const PJ_COORD grid = proj_trans(into_grid.get(), PJ_FWD, proj_coord(lon, lat, 0, HUGE_VAL));
    EXPECT_TRUE(box->Contains(grid.xy.x, grid.xy.y)) << lon << ", " << lat;
  }
}

// The last three must give no box: a strip 0.03 degrees wide, a region reaching 84°N, and the
// whole width of the world. Giving none is the right answer wherever a box could not be sure.
INSTANTIATE_TEST_SUITE_P(
    Regions, SureBoxes,
    testing::Values(RegionCase{"Korea in the 2010 belt", 5186, {124.53, 130.01, 33.14, 38.64}, true},
                    RegionCase{"Korea and its seas in UTM-K", 5179, {122, 133, 31, 40}, true},
                    RegionCase{"a zone's width in UTM 52N up to 60°N", 32652, {126, 132, 0, 60}, true},
                    RegionCase{"a sliver narrower than the margin", 5186, {127, 127.03, 33, 38}, false},
                    RegionCase{"a region reaching the pole's cap", 32652, {126, 132, 70, 84}, false},
                    RegionCase{"the whole world", 3857, {-180, 180, -85, 85}, false}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::crs
