// The projection of a built-in grid system on a built-in ellipsoid.
#pragma once

#include "kcoord/geodesy/transverse_mercator.hpp"

namespace kcoord::geodesy {

/// SetupTm with the axes of row `ellipsoid_index` of EllipsoidTable (kBessel,
/// kWgs84) and the parameters of row `system_index` of GridSystemTable
/// (kTmWest to kUtm51), derived anew on each call. Throws std::out_of_range
/// for an index with no row, kGeographic among them.
TmParams SetupGridTm(int ellipsoid_index, int system_index);

/// What SetupGridTm returns, bit for bit, from a table of the twelve
/// projections made once per process: a conversion looks its projection up
/// rather than deriving it for every point. The reference stays valid and
/// unchanged for the life of the process. Throws std::out_of_range for an
/// index with no row, kGeographic among them.
const TmParams& GridTm(int ellipsoid_index, int system_index);

}  // namespace kcoord::geodesy
