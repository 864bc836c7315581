// The PROJ definitions equivalent to the built-in systems, for cross-checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kcoord/conversion/calculator_system.hpp"

namespace kcoord::cli {

/// The PROJ definition of `system` on its ellipsoid, built from the
/// reference tables with 15 significant digits, e.g. "+proj=tmerc +lat_0=38
/// +lon_0=127.002890277778 +k=1 +x_0=200000 +y_0=500000 +a=6377397.155
/// +b=6356078.96325 +units=m +no_defs". The ellipsoid is given by both axes,
/// as the tables hold them.
std::string ProjDefinition(conversion::CalculatorSystem system);

/// The PROJ `molodensky` step (radians in, radians out) of the datum shift
/// from ellipsoid `from` to ellipsoid `to`, which must differ.
std::string ProjDatumShift(std::int16_t from, std::int16_t to);

/// The EPSG code nearest to `system` and how it differs, or empty when
/// there is none. No EPSG definition matches any system here exactly.
std::string NearestEpsg(conversion::CalculatorSystem system);

}  // namespace kcoord::cli
