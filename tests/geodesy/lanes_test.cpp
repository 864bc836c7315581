/*
 * Holds the inverse Transverse Mercator that works on several grid points at once to the answers
 * of the one-point TmInverse, bit for bit. Each test runs a group through TmInverseLanes, then
 * each point of it through TmInverseAlone, and compares lane by lane. The first test covers
 * ordinary points on the grids of both ellipsoids. The second mixes in points that the lane form
 * must hand back through its returned mask, and checks that lanes not asked for keep their
 * contents.
 */
#include "kcoord/geodesy/lanes.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/constants.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/reference_tables.hpp"

#include "recording_sink.hpp"

namespace kcoord::geodesy {
namespace {

using test_support::RecordingSink;

// What TmInverse does with one point alone.
struct Alone {
  std::optional<GeographicCoordinate> result;  // none when it threw
  // Kept apart from result because TmInverse can show a message and still return a position.
  bool showed_a_message = false;
};

Alone TmInverseAlone(const TmParams& p, GridCoordinate point) {
  RecordingSink sink;
  Alone alone;
  try {
    // A throw skips the assignment, so result stays empty, while messages shown before it remain
    // in the sink.
    alone.result = TmInverse(p, point.x, point.y, sink);
  } catch (const ArithmeticFault&) {
  }
  alone.showed_a_message = !sink.messages.empty();
  return alone;
}

// Stricter than ==, which takes 0.0 and -0.0 as equal, and it lets a NaN match itself.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Points over Korea and beyond it on a grid, from the false origin outwards.
std::vector<GridCoordinate> OrdinaryPoints() {
  std::vector<GridCoordinate> points;
  for (double x = -400000; x <= 1000000; x += 70000) {
    for (double y = -300000; y <= 2500000; y += 130000) points.push_back({x + 0.1234, y + 0.5678});
  }
  return points;
}

TEST(TmInverseLanes, GiveTmInversesBitsForEveryPointOfEveryGrid) {
  const std::vector<GridCoordinate> points = OrdinaryPoints();
  for (int ellipsoid : {kBessel, kWgs84}) {
    for (int system = kTmWest; system <= GridSystemTable::kLastRow; ++system) {
      const TmParams& p = GridTm(ellipsoid, system);
      // Full groups only, so points[first + lane] stays inside the vector.
      for (std::size_t first = 0; first + kLanes <= points.size(); first += kLanes) {
        std::array<GridCoordinate, kLanes> grid;
        for (std::size_t lane = 0; lane < kLanes; ++lane) grid[lane] = points[first + lane];
        std::array<GeographicCoordinate, kLanes> geographic{};
        ASSERT_EQ(TmInverseLanes(p, 0b1111, grid, geographic), 0b1111u)
            << "ellipsoid " << ellipsoid << " system " << system << " from point " << first;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
          const Alone alone = TmInverseAlone(p, grid[lane]);
          // Proves the point is ordinary for TmInverse too, so that having all four lanes done is
          // the right expectation.
          ASSERT_TRUE(alone.result && !alone.showed_a_message);
          EXPECT_TRUE(SameBits(geographic[lane].lon, alone.result->lon) &&
                      SameBits(geographic[lane].lat, alone.result->lat))
              << "ellipsoid " << ellipsoid << " system " << system << " x " << grid[lane].x << " y "
              << grid[lane].y;
        }
      }
    }
  }
}

// Beside ordinary points, those TmInverse answers otherwise: beyond a pole,
// a footpoint that does not settle, a step that overflows.
struct Mixed {
  const char* name;
  GridCoordinate point;
};

const Mixed kMixed[] = {
    {"an ordinary point", {200000.5, 500000.25}},
    {"a point past the north pole", {200000, 6500000}},
    {"a footpoint that does not settle", {200000, -12036942424457.387}},
    {"an easting of 1e200", {1e200, 500000}},
    {"another ordinary point", {145000.75, 320000.125}},
    {"a point past the south pole", {200000, -14500000}},
};

TEST(TmInverseLanes, LeaveToTmInverseWhatWouldShowAMessageFaultOrReachAPoleAndTouchNoOtherLane) {
  const TmParams& p = GridTm(kBessel, kTmCentral);
  constexpr std::size_t kCount = std::size(kMixed);
  // Every window of four of the points, every set of lanes to do.
  for (std::size_t first = 0; first < kCount; ++first) {
    std::array<GridCoordinate, kLanes> grid;
    // The window wraps round the list, so each point visits each lane: from first = 4 the lanes
    // hold points 4, 5, 0 and 1.
    for (std::size_t lane = 0; lane < kLanes; ++lane) grid[lane] = kMixed[(first + lane) % kCount].point;
    // Zero is among the masks: with nothing to do, all lanes must stay untouched.
    for (LaneMask todo = 0; todo < LaneBit(kLanes); ++todo) {
      // Both values are exact in binary and differ, so a stray write or a swap of lon and lat
      // shows.
      const GeographicCoordinate untouched{-7.5, -7.25};
      std::array<GeographicCoordinate, kLanes> geographic;
      geographic.fill(untouched);
      const LaneMask done = TmInverseLanes(p, todo, grid, geographic);
      EXPECT_EQ(done & ~todo, 0u);
      for (std::size_t lane = 0; lane < kLanes; ++lane) {
        const char* name = kMixed[(first + lane) % kCount].name;
        SCOPED_TRACE(testing::Message() << name << " in lane " << lane << ", lanes to do " << todo);
        const Alone alone = TmInverseAlone(p, grid[lane]);
        // TmInverse's own answer sorts the points, not their names. The latitude test is needed
        // because a result at or beyond a pole may come without a message or fault.
        const bool ordinary = alone.result && !alone.showed_a_message && std::fabs(alone.result->lat) < kPi / 2;
        if (!InLanes(todo, lane)) {
          EXPECT_TRUE(SameBits(geographic[lane].lon, untouched.lon) && SameBits(geographic[lane].lat, untouched.lat));
        } else if (ordinary) {
          ASSERT_TRUE(InLanes(done, lane));
          EXPECT_TRUE(SameBits(geographic[lane].lon, alone.result->lon) &&
                      SameBits(geographic[lane].lat, alone.result->lat));
        } else {
          // Only the mask is checked here; what a lane handed back holds in geographic is left
          // open.
          EXPECT_FALSE(InLanes(done, lane));
        }
      }
    }
  }
}

}  // namespace
}  // namespace kcoord::geodesy
