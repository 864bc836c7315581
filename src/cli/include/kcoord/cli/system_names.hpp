// The names of ellipsoids and coordinate systems on the command line.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "kcoord/batch/coordinate_system.hpp"
#include "kcoord/geodesy/reference_tables.hpp"

namespace kcoord::cli {

/// Command-line names of the ellipsoids, by ellipsoid index (the row of
/// geodesy::EllipsoidTable).
inline constexpr std::array<std::string_view, geodesy::EllipsoidTable::kRows> kEllipsoidNames{"bessel", "wgs84"};

/// Command-line names of the systems, by system index in the window's list
/// order: geodesy::kGeographic, then the rows of geodesy::GridSystemTable.
inline constexpr std::array<std::string_view, geodesy::GridSystemTable::kLastRow + 1> kSystemNames{
    "geo", "tm-west", "tm-central", "tm-east", "katec", "utm52", "utm51"};

/// Reads "ELLIPSOID:SYSTEM", e.g. "bessel:tm-central"; empty when either
/// part is not one of the names above.
std::optional<batch::CoordinateSystem> ParseCoordinateSystem(std::string_view text);

/// "bessel:tm-central" for {geodesy::kBessel, geodesy::kTmCentral}.
std::string CoordinateSystemName(batch::CoordinateSystem system);

}  // namespace kcoord::cli
