// One side of a conversion.
#pragma once

#include "kcoord/crs/system.hpp"

namespace kcoord::batch {

/// What a user picks in the two lists of a group: an ellipsoid and a system
/// by their indices in geodesy/reference_tables.hpp. An EPSG CRS on either
/// side makes the conversion one of a crs::ConversionPlan instead.
using CoordinateSystem = crs::CalculatorSystem;

}  // namespace kcoord::batch
