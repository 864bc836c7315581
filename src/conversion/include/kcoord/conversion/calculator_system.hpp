// A system of the calculator: an ellipsoid and a projection on it, as the
// two lists of a group of the window pick them, and as the command line
// names them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kcoord/geodesy/reference_tables.hpp"

namespace kcoord::conversion {

/// An ellipsoid and a system by their indices in geodesy/reference_tables.hpp
/// (the rows of the window's lists cboEllips and cboSystem).
struct CalculatorSystem {
  std::int16_t ellipsoid = geodesy::kBessel;  ///< geodesy::kBessel or kWgs84
  std::int16_t system = geodesy::kGeographic;  ///< geodesy::kGeographic, kTmWest ... kUtm51

  bool geographic() const { return system == geodesy::kGeographic; }
  friend bool operator==(const CalculatorSystem&, const CalculatorSystem&) = default;
};

/// The names of the ellipsoids, by ellipsoid index (the row of
/// geodesy::EllipsoidTable).
inline constexpr std::array<std::string_view, geodesy::EllipsoidTable::kRows> kEllipsoidNames{"bessel", "wgs84"};

/// The names of the systems, by system index in the window's list order:
/// geodesy::kGeographic, then the rows of geodesy::GridSystemTable.
inline constexpr std::array<std::string_view, geodesy::GridSystemTable::kLastRow + 1> kSystemNames{
    "geo", "tm-west", "tm-central", "tm-east", "katec", "utm52", "utm51"};

/// Reads "ELLIPSOID:SYSTEM", e.g. "bessel:tm-central"; empty when either
/// part is not one of the names above.
std::optional<CalculatorSystem> ParseCalculatorSystem(std::string_view text);

/// "bessel:tm-central" for {geodesy::kBessel, geodesy::kTmCentral}. Throws
/// std::out_of_range for an index outside its list.
std::string CalculatorSystemName(CalculatorSystem system);

}  // namespace kcoord::conversion
