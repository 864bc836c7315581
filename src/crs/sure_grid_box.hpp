// Where a projected target's easting and northing alone tell where a point
// lies: inside a box of them, its longitude and latitude (a second pass of
// PROJ, from the target back to its geographic base) are sure to lie inside
// a region of longitudes and latitudes, so a caller that wants only the
// target's coordinates is spared that pass for it.
#pragma once

#include <optional>

#include "kcoord/conversion/earth_area.hpp"
#include "proj_library.hpp"

namespace kcoord::crs::detail {

/// A box of eastings and northings (x, y) of a projected CRS, edges
/// included.
struct GridBox {
  double west;
  double east;
  double south;
  double north;

  bool Contains(double x, double y) const { return x >= west && x <= east && y >= south && y <= north; }
};

/// How far inside `region`, in degrees, the longitudes and latitudes of a
/// SureGridBox's edges are proved to lie; every point of the box lies at
/// least half as far inside, far beyond any rounding of PROJ's second pass.
inline constexpr double kSureMarginDegrees = 0.02;

/// A box of the grid of `to_geographic`'s source (a projected CRS; its
/// output longitude and latitude in degrees from Greenwich) every point of
/// which `to_geographic` takes to a longitude and latitude inside `region`,
/// half kSureMarginDegrees or more from its edges; nullopt when no such box is found: a
/// region narrower than twice the margin, across the antimeridian or
/// reaching within 10° of a pole, or a projection whose grid does not lie
/// square to its meridians there.
///
/// Found on `region`'s edges taken into the grid (to_geographic's inverse),
/// then proved on the box's own edges: sampled in steps whose images lie
/// less than half the margin apart, each image inside the region by the
/// margin. The image
/// of a box under a continuous one-to-one map is the area its edges'
/// image bounds, so it lies in the region too.
std::optional<GridBox> SureGridBox(PJ* to_geographic, const conversion::LonLatBox& region);

}  // namespace kcoord::crs::detail
