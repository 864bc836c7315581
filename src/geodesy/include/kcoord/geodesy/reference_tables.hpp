// The built-in ellipsoids and grid systems.
#pragma once

#include <array>
#include <cstdint>

namespace kcoord::geodesy {

/// Ellipsoid indices: the rows of EllipsoidTable and the entries of the
/// ellipsoid lists, in their order.
inline constexpr std::int16_t kBessel = 0;  ///< "Bessel1841"
inline constexpr std::int16_t kWgs84 = 1;   ///< "WGS84"

/// System indices: the entries of the system lists, in their order. Index 0
/// has no table row; 1 to 6 are the rows of GridSystemTable.
inline constexpr std::int16_t kGeographic = 0;  ///< longitude and latitude
inline constexpr std::int16_t kTmWest = 1;      ///< TM, west belt (125°E)
inline constexpr std::int16_t kTmCentral = 2;   ///< TM, central belt (127°E)
inline constexpr std::int16_t kTmEast = 3;      ///< TM, east belt (129°E)
inline constexpr std::int16_t kKatec = 4;       ///< KATEC (128°E)
inline constexpr std::int16_t kUtm52 = 5;       ///< UTM zone 52 (129°E)
inline constexpr std::int16_t kUtm51 = 6;       ///< UTM zone 51 (123°E)

/// Axes of one ellipsoid, metres.
struct Ellipsoid {
  double r_major;  ///< semi-major axis a
  double r_minor;  ///< semi-minor axis b (as published, not derived from 1/f)
};

/// Transverse Mercator parameters of one grid system.
struct GridSystem {
  double scale_factor;    ///< k0 on the central meridian
  double lon_center;      ///< central meridian, radians, east positive
  double lat_origin;      ///< latitude of origin, radians, north positive
  double false_northing;  ///< metres, added to every northing (Y)
  double false_easting;   ///< metres, added to every easting (X)
};

/// Rows 0 "Bessel1841" and 1 "WGS84"; the row is the ellipsoid list index.
class EllipsoidTable {
 public:
  static constexpr int kRows = kWgs84 + 1;
  /// Throws std::out_of_range for a row outside 0..1.
  static const Ellipsoid& Row(int row);
};

/// Rows 1 to 6 in the order of the system list: TM west, TM central, TM east,
/// KATEC, UTM zone 52, UTM zone 51. System index 0 (geographic) has no row.
class GridSystemTable {
 public:
  static constexpr int kFirstRow = kTmWest;
  static constexpr int kLastRow = kUtm51;
  /// Throws std::out_of_range for a row outside 1..6.
  static const GridSystem& Row(int row);
};

}  // namespace kcoord::geodesy
