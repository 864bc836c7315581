#include "kcoord/geodesy/lanes.hpp"

#include <cmath>

#include "series.hpp"

namespace kcoord::geodesy {
namespace {

// The lanes of `todo` whose every step was finite.
LaneMask FiniteLanes(LaneMask todo, const std::array<series::FiniteCheck, kLanes>& checks) {
  LaneMask finite = 0;
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    if (checks[lane].all_finite) finite |= LaneBit(lane);
  }
  return todo & finite;
}

}  // namespace

// Each pass takes the sines of every lane before the arithmetic that waits
// for them, so that the lanes' calls overlap.
LaneMask TmInverseLanes(const TmParams& p, LaneMask todo, const std::array<GridCoordinate, kLanes>& grid,
                        std::array<GeographicCoordinate, kLanes>& geographic) {
#if defined(KCOORD_PLAIN_LANES)
  return 0;  // every point left to TmInverse
#endif
  std::array<series::FiniteCheck, kLanes> checks{};
  std::array<series::InverseStart, kLanes> start{};
  std::array<double, kLanes> phi1{};
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    if (!InLanes(todo, lane)) continue;
    start[lane] = series::StartInverse(p, grid[lane].x, grid[lane].y, checks[lane]);
    phi1[lane] = start[lane].m;
  }
  LaneMask settling = FiniteLanes(todo, checks);
  LaneMask settled = 0;
  for (int pass = 0; pass <= series::kLastFootpointPass && settling != 0; ++pass) {
    std::array<series::MeridianSines, kLanes> sines{};
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      if (InLanes(settling, lane)) sines[lane] = series::MeridianSinesOf(phi1[lane]);
    }
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      if (!InLanes(settling, lane)) continue;
      const double delta = series::FootpointCorrection(p, start[lane].m, phi1[lane], sines[lane], checks[lane]);
      phi1[lane] = phi1[lane] + delta;
      if (std::fabs(delta) <= series::kFootpointTolerance) settled |= LaneBit(lane);
    }
    settling = FiniteLanes(settling & ~settled, checks);
  }
  // A lane still settling after the last pass has a message to show.
  LaneMask below_pole = 0;
  std::array<double, kLanes> sin_phi{};
  std::array<double, kLanes> cos_phi{};
  std::array<double, kLanes> tan_phi{};
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    if (!InLanes(settled, lane) || !checks[lane].all_finite || std::fabs(phi1[lane]) >= series::kQuarterTurn) {
      continue;
    }
    below_pole |= LaneBit(lane);
    sin_phi[lane] = std::sin(phi1[lane]);
    cos_phi[lane] = std::cos(phi1[lane]);
    tan_phi[lane] = std::tan(phi1[lane]);
  }
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    if (!InLanes(below_pole, lane)) continue;
    geographic[lane] = series::InverseSeries(p, start[lane].x_reduced, phi1[lane], sin_phi[lane], cos_phi[lane],
                                             tan_phi[lane], checks[lane]);
  }
  return FiniteLanes(below_pole, checks);
}

}  // namespace kcoord::geodesy
