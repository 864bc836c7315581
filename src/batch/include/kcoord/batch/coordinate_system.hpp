// One side of a conversion.
#pragma once

#include <cstdint>

#include "kcoord/geodesy/reference_tables.hpp"

namespace batch {

/// What a user picks in the two lists of a group: an ellipsoid and a system
/// by their indices in geodesy/reference_tables.hpp.
struct CoordinateSystem {
  std::int16_t ellipsoid;  ///< geodesy::kBessel or geodesy::kWgs84
  std::int16_t system;     ///< geodesy::kGeographic, or a grid, geodesy::kTmWest ... geodesy::kUtm51

  bool geographic() const { return system == geodesy::kGeographic; }
  friend bool operator==(const CoordinateSystem&, const CoordinateSystem&) = default;
};

}  // namespace batch
