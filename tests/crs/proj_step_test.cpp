/*
 * Checks that a step between two coordinate systems gives the numbers PROJ itself gives, point by
 * point and on many threads. Each case takes the same path: PlanStep() plans a pair of EPSG codes
 * with a Database, a ProjStep is made from the plan, and Transform() overwrites a StepPoints batch
 * in place. Afterwards x, y and z hold target coordinates, lon and lat the position, and failure
 * and outside_area tell how each point fared, all under the point's index. Expected values come
 * from PROJ objects made apart from the step, or are written out.
 */
#include "kcoord/crs/proj_step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <thread>
#include <vector>

#include "kcoord/crs/database.hpp"
#include "kcoord/crs/step_plan.hpp"

#include "case_name.hpp"
#include "korea_points.hpp"
#include "proj_oracle.hpp"

namespace kcoord::crs {
namespace {

using crs_test::kKoreanPlaces;

struct Pair {
  int source;
  int target;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows "5174 to 5186"
// rather than the bytes of the struct.
void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.source << " to " << pair.target; }

// The places in `code`'s coordinates, as PROJ gives them from WGS 84.
StepPoints PlacesIn(const crs_test::ProjOracle& oracle, int code) {
  StepPoints points;
  const crs_test::Pj from_wgs84 = oracle.Between(4326, code);
  for (const crs_test::Place& place : kKoreanPlaces) {
    // Longitude goes in before latitude; HUGE_VAL as the fourth coordinate tells PROJ that no time
    // is given.
    const PJ_COORD in = proj_trans(from_wgs84.get(), PJ_FWD, proj_coord(place.lon, place.lat, place.height, HUGE_VAL));
    points.Add(in.xyz.x, in.xyz.y, in.xyz.z);
  }
  return points;
}

class EpsgPairs : public testing::TestWithParam<Pair> {};

// The step gives what PROJ's own CRS-to-CRS transformation gives (as
// cs2cs --3d --area EPSG:1135 runs it), to the bit, for points in the
// operation's area; the longitude and latitude are on the target's base.
TEST_P(EpsgPairs, GiveWhatPROJsCrsToCrsGives) {
  const crs_test::ProjOracle oracle;
  Database database;
  const StepPlan plan = PlanStep(database, GetParam().source, GetParam().target);
  ProjStep step(plan);
  StepPoints points = PlacesIn(oracle, GetParam().source);
  // Transform() writes over its argument, so the source coordinates are kept here to feed PROJ the
  // very same numbers.
  const StepPoints input = points;
  step.Transform(points);

  const crs_test::Pj expected = oracle.Between(GetParam().source, GetParam().target);
  const crs_test::Pj expected_geographic = oracle.Between(GetParam().source, plan.target_geographic.code);
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(kKoreanPlaces[i].name);
    const PJ_COORD in = proj_coord(input.x[i], input.y[i], input.z[i], HUGE_VAL);
    const PJ_COORD out = proj_trans(expected.get(), PJ_FWD, in);
    EXPECT_EQ(points.x[i], out.xyz.x);
    EXPECT_EQ(points.y[i], out.xyz.y);
    EXPECT_EQ(points.z[i], out.xyz.z);
    const PJ_COORD geographic = proj_trans(expected_geographic.get(), PJ_FWD, in);
    // Near, not equal: the oracle goes from the source straight to the base, while a step reaches
    // it from a projected target's grid, which rounds differently. 1e-11 degrees is about a
    // micrometre on the ground.
    EXPECT_NEAR(points.lon[i], geographic.xyz.x, 1e-11);  // well below the 10 decimals shown
    EXPECT_NEAR(points.lat[i], geographic.xyz.y, 1e-11);
    EXPECT_EQ(points.failure[i].English(), "");
    EXPECT_FALSE(points.outside_area[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Korean, EpsgPairs,
                         testing::Values(Pair{4326, 5186}, Pair{5174, 5186}, Pair{5179, 4326}, Pair{5186, 32652},
                                         Pair{4162, 4326}, Pair{5186, 5174}),
                         test_support::CaseName());

TEST(ProjStep, HeightsGoThroughTheKoreanTransformationsUnchanged) {
  Database database;
  ProjStep step(PlanStep(database, 5174, 5186));
  StepPoints points;
  // A shift between ellipsoids could change the height; 35.5 is exact in binary, so equality holds
  // only if z comes through untouched.
  points.Add(200000, 500000, 35.5);
  step.Transform(points);
  EXPECT_EQ(points.z[0], 35.5);
}

TEST(ProjStep, PutsTheEastingFirstForACrsThatDeclaresTheNorthingFirst) {
  Database database;
  ProjStep step(PlanStep(database, 4326, 5186));  // EPSG:5186 declares northing, easting; 4326 lat, lon
  StepPoints points;
  // 127°E 38°N is the origin of EPSG:5186, whose false easting is 200000 and false northing
  // 600000. With the axes in declared order, x would come out as 600000.
  points.Add(127, 38, 0);
  step.Transform(points);
  EXPECT_NEAR(points.x[0], 200000, 1e-6);
  EXPECT_NEAR(points.y[0], 600000, 1e-6);
  EXPECT_NEAR(points.lon[0], 127, 1e-12);
  EXPECT_NEAR(points.lat[0], 38, 1e-12);
}

TEST(ProjStep, CountsAPointOutsideTheOperationsAreaAndStillConvertsIt) {
  const crs_test::ProjOracle oracle;
  Database database;
  const StepPlan plan = PlanStep(database, 4162, 4326);  // EPSG:5191, Korea onshore
  ASSERT_FALSE(plan.operation.area.Contains(crs_test::kDokdo.lon, crs_test::kDokdo.lat));
  ProjStep step(plan);
  StepPoints points;
  points.Add(kKoreanPlaces[0].lon, kKoreanPlaces[0].lat, 0);
  points.Add(crs_test::kDokdo.lon, crs_test::kDokdo.lat, 0);
  step.Transform(points);
  EXPECT_FALSE(points.outside_area[0]);
  EXPECT_TRUE(points.outside_area[1]);
  EXPECT_EQ(points.failure[1].English(), "");
  // With the operation of the area, where cs2cs would fall back on a ballpark one.
  const crs_test::Pj five_one_nine_one(proj_create(oracle.context(), plan.operation.pipeline.c_str()));
  const PJ_COORD expected =
      proj_trans(five_one_nine_one.get(), PJ_FWD, proj_coord(crs_test::kDokdo.lon, crs_test::kDokdo.lat, 0, HUGE_VAL));
  EXPECT_EQ(points.x[1], expected.xyz.x);
  // A ballpark operation would leave the longitude as it was, so a changed value shows that the
  // datum shift was applied.
  EXPECT_NE(points.x[1], crs_test::kDokdo.lon);
}

TEST(ProjStep, APointPROJCannotProjectFailsWithPROJsReasonAndTheOthersConvert) {
  Database database;
  ProjStep step(PlanStep(database, 4326, 5186));
  StepPoints points;
  points.Add(127, 37, 0);
  points.Add(37, 0, 0);  // 90 degrees from the central meridian
  points.Add(128, 36, 0);
  step.Transform(points);
  EXPECT_EQ(points.failure[0].English(), "");
  EXPECT_EQ(points.failure[1].English(), "PROJ cannot transform this point (Point outside of projection domain)");
  // A point that failed is not also counted as outside the area, though 37°E is far from Korea.
  EXPECT_FALSE(points.outside_area[1]);
  EXPECT_EQ(points.failure[2].English(), "");
  EXPECT_TRUE(std::isfinite(points.x[2]));
}

// Each thread makes its own PROJ objects from one shared plan.
TEST(ProjStep, ManyThreadsEachWithItsOwnStepGiveTheSameBits) {
  const crs_test::ProjOracle oracle;
  Database database;
  const StepPlan plan = PlanStep(database, 5174, 5186);
  StepPoints input;
  // The last point, i = 1999, is about (278520.7, 565906.9, 249.875).
  for (int i = 0; i < 2000; ++i) input.Add(120000 + 79.3 * i, -20000 + 293.1 * i, 0.125 * i);
  StepPoints alone = input;
  ProjStep(plan).Transform(alone);

  constexpr int kThreads = 8;
  // One copy of the input per thread, made before any thread starts: the vector never grows while
  // they run, and each thread writes its own element only.
  std::vector<StepPoints> results(kThreads, input);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing it; plan and results
    // outlive the threads, which are joined below.
    threads.emplace_back([&plan, &results, t] {
      ProjStep step(plan);
      step.Transform(results[static_cast<std::size_t>(t)]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const auto same_bits = [](const std::vector<double>& a, const std::vector<double>& b) {
    // Comparing bytes tells 0.0 from -0.0 and lets a NaN match itself, which == on doubles would
    // not.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  };
  for (const StepPoints& result : results) {
    EXPECT_TRUE(same_bits(result.x, alone.x));
    EXPECT_TRUE(same_bits(result.y, alone.y));
    EXPECT_TRUE(same_bits(result.z, alone.z));
    EXPECT_TRUE(same_bits(result.lon, alone.lon));
    EXPECT_TRUE(same_bits(result.lat, alone.lat));
  }
}

}  // namespace
}  // namespace kcoord::crs
