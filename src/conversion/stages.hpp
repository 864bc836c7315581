// The stages of a conversion on numbers, shared by the window's conversion
// (pipeline.cpp) and the conversion of points (point_conversion.cpp), inline
// in both: they are most of the work of a point besides the geodesy.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/datum_shift.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/lanes.hpp"
#include "kcoord/geodesy/molodensky.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/geodesy/transverse_mercator.hpp"

namespace kcoord::conversion {

// The rest of the input stage: `typed` on the input ellipsoid, through the
// inverse projection of a grid input, or from degrees. Returns the failure
// of an arithmetic fault; `point` is complete otherwise.
[[gnu::always_inline]] inline std::optional<ConversionFailure> ProjectPoint(const Selections& selections,
                                                                            const TypedInput& typed,
                                                                            const Platform& platform,
                                                                            InputPoint& point) {
  const geodesy::TmParams* const projection = selections.input_projection;
  point.height = typed.height;
  try {
    if (projection == nullptr) {
      point.longitude = geodesy::DegreesToRadians(typed.x);
      point.latitude = geodesy::DegreesToRadians(typed.y);
    } else {
      const geodesy::GeographicCoordinate on_ellipsoid =
          geodesy::TmInverse(*projection, typed.x, typed.y, platform.messages);
      point.longitude = on_ellipsoid.lon;
      point.latitude = on_ellipsoid.lat;
    }
  } catch (const geodesy::ArithmeticFault& fault) {
    return FaultFailure(fault);
  }
  return std::nullopt;
}

// ProjectPoint of the inputs in the lanes of `todo` at once
// (geodesy/lanes.hpp). Returns the lanes done, each point bit for bit
// ProjectPoint's; the lanes of `todo` not done are for ProjectPoint, which
// shows their messages or returns their failures.
inline geodesy::LaneMask ProjectLanes(const Selections& selections, geodesy::LaneMask todo,
                                      std::span<const TypedInput, geodesy::kLanes> typed,
                                      std::array<InputPoint, geodesy::kLanes>& points) {
  for (std::size_t lane = 0; lane < geodesy::kLanes; ++lane) points[lane].height = typed[lane].height;
  if (selections.input_projection == nullptr) {
    // A point whose degrees overflow is left to ProjectPoint, which names
    // the fault.
    geodesy::LaneMask done = 0;
    for (std::size_t lane = 0; lane < geodesy::kLanes; ++lane) {
      if (!geodesy::InLanes(todo, lane)) continue;
      try {
        points[lane].longitude = geodesy::DegreesToRadians(typed[lane].x);
        points[lane].latitude = geodesy::DegreesToRadians(typed[lane].y);
        done |= geodesy::LaneBit(lane);
      } catch (const geodesy::ArithmeticFault&) {
      }
    }
    return done;
  }
  std::array<geodesy::GridCoordinate, geodesy::kLanes> grid;
  for (std::size_t lane = 0; lane < geodesy::kLanes; ++lane) grid[lane] = {typed[lane].x, typed[lane].y};
  std::array<geodesy::GeographicCoordinate, geodesy::kLanes> on_ellipsoid{};
  const geodesy::LaneMask done = geodesy::TmInverseLanes(*selections.input_projection, todo, grid, on_ellipsoid);
  for (std::size_t lane = 0; lane < geodesy::kLanes; ++lane) {
    points[lane].longitude = on_ellipsoid[lane].lon;
    points[lane].latitude = on_ellipsoid[lane].lat;
  }
  return done;
}

// The output stage for `point` (on the input ellipsoid) up to the texts:
// the shift, the forward projection and the degrees the texts show.
// Throws geodesy::ArithmeticFault.
[[gnu::always_inline]] inline OutputPoint OutputPointOf(const Selections& selections, const InputPoint& point,
                                                        const Platform& platform) {
  geodesy::GeodeticPosition shifted{point.latitude, point.longitude, point.height};
  if (selections.shift != nullptr) {
    shifted = geodesy::MolodenskyShift(*selections.shift, point.latitude, point.longitude, point.height);
  }
  OutputPoint output;
  if (selections.output_projection != nullptr) {
    output.grid = geodesy::TmForward(*selections.output_projection, shifted.lon, shifted.lat, platform.messages);
  }
  output.lon_degrees = geodesy::RadiansToDegrees(shifted.lon);
  output.lat_degrees = geodesy::RadiansToDegrees(shifted.lat);
  output.height = shifted.height;
  return output;
}

}  // namespace kcoord::conversion
