// A system of the calculator: an ellipsoid and a projection on it, as the
// two lists of a group of the window pick them, and as the command line
// names them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/geodesy/reference_tables.hpp"

namespace kcoord::conversion {

/// An ellipsoid and a system by their indices in geodesy/reference_tables.hpp
/// (the rows of the window's lists cboEllips and cboSystem).
struct CalculatorSystem {
  std::int16_t ellipsoid = geodesy::kBessel;  ///< geodesy::kBessel or kWgs84
  std::int16_t system = geodesy::kGeographic;  ///< geodesy::kGeographic, kTmWest ... kUtm51

  bool geographic() const { return system == geodesy::kGeographic; }
  /// Whether the grid is a belt, its points near one meridian: a TM belt or
  /// a UTM zone, not KATEC, which spans the country.
  bool belt() const { return !geographic() && system != geodesy::kKatec; }
  friend bool operator==(const CalculatorSystem&, const CalculatorSystem&) = default;
};

/// The names of the ellipsoids, by ellipsoid index (the row of
/// geodesy::EllipsoidTable).
inline constexpr std::array<std::string_view, geodesy::EllipsoidTable::kRows> kEllipsoidNames{"bessel", "wgs84"};

/// The names of the systems, by system index in the window's list order:
/// geodesy::kGeographic, then the rows of geodesy::GridSystemTable.
inline constexpr std::array<std::string_view, geodesy::GridSystemTable::kLastRow + 1> kSystemNames{
    "geo", "tm-west", "tm-central", "tm-east", "katec", "utm52", "utm51"};

/// The names Korean users give the ellipsoids and the systems, by index.
inline constexpr std::array<std::string_view, kEllipsoidNames.size()> kEllipsoidKoreanNames{"베셀", "WGS84"};
inline constexpr std::array<std::string_view, kSystemNames.size()> kSystemKoreanNames{
    "경위도", "서부원점", "중부원점", "동부원점", "KATEC", "UTM 52", "UTM 51"};

/// Reads "ELLIPSOID:SYSTEM" in any case, e.g. "bessel:tm-central" or
/// "BESSEL:TM-CENTRAL"; empty when either part is not one of the names
/// above.
std::optional<CalculatorSystem> ParseCalculatorSystem(std::string_view text);

/// "bessel:tm-central" for {geodesy::kBessel, geodesy::kTmCentral}. Throws
/// std::out_of_range for an index outside its list.
std::string CalculatorSystemName(CalculatorSystem system);

/// "베셀 중부원점" for {geodesy::kBessel, geodesy::kTmCentral}. Throws
/// std::out_of_range for an index outside its list.
std::string CalculatorSystemKoreanName(CalculatorSystem system);

/// The names a user may have meant by `text`, which names no system, in
/// the order of the lists: an ellipsoid alone is its geographic system
/// ("wgs84": "wgs84:geo"), a system alone that system on either ellipsoid
/// ("tm-central": "bessel:tm-central", "wgs84:tm-central"), and a part
/// within two edits of a name, or a part of three letters or more found in
/// it, is that name ("bessel:tm-centre", "Bessel:central":
/// "bessel:tm-central"). Empty when no name is near.
std::vector<std::string> NearCalculatorSystemNames(std::string_view text);

/// The EPSG code of the official CRS nearest to `system`: the CRS of the
/// same projection (the Korean 1985 belts with the 10.405" offset
/// meridians for Bessel, Korea 2000's whole-degree belts for WGS84, UTM
/// zones) on the datum the ellipsoid stands for. 0 when none is near
/// (KATEC, UTM on Bessel). Throws std::out_of_range for an index outside
/// its list.
int NearestOfficialCode(CalculatorSystem system);

}  // namespace kcoord::conversion
