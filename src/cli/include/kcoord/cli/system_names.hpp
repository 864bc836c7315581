// The names of ellipsoids and coordinate systems on the command line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kcoord/geodesy/reference_tables.hpp"

namespace cli {

/// Command-line names of the ellipsoids, by ellipsoid index (the row of
/// geodesy::EllipsoidTable).
inline constexpr std::array<std::string_view, 2> kEllipsoidNames{"bessel", "wgs84"};

/// Command-line names of the systems, by system index in the window's list
/// order: 0 geographic, 1 to 6 the rows of geodesy::GridSystemTable.
inline constexpr std::array<std::string_view, 7> kSystemNames{
    "geo", "tm-west", "tm-central", "tm-east", "katec", "utm52", "utm51"};

/// One side of a conversion: what a user picks in the two lists of a group.
struct CoordinateSystem {
  std::int16_t ellipsoid;  ///< 0 Bessel 1841, 1 WGS84
  std::int16_t system;     ///< 0 geographic, 1 to 6 grid systems

  bool geographic() const { return system == geodesy::kGeographic; }
  friend bool operator==(const CoordinateSystem&, const CoordinateSystem&) = default;
};

/// Reads "ELLIPSOID:SYSTEM", e.g. "bessel:tm-central"; empty when either
/// part is not one of the names above.
std::optional<CoordinateSystem> ParseCoordinateSystem(std::string_view text);

/// "bessel:tm-central" for {0, 2}.
std::string CoordinateSystemName(CoordinateSystem system);

}  // namespace cli
