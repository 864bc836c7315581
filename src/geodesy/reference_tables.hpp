// The built-in ellipsoids and grid systems.
#pragma once

#include <array>

namespace geodesy {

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
  static constexpr int kRows = 2;
  /// Throws std::out_of_range for a row outside 0..1.
  static const Ellipsoid& Row(int row);
};

/// Rows 1 to 6 in the order of the system list: TM west, TM central, TM east,
/// KATEC, UTM zone 52, UTM zone 51. System index 0 (geographic) has no row.
class GridSystemTable {
 public:
  static constexpr int kFirstRow = 1;
  static constexpr int kLastRow = 6;
  /// Throws std::out_of_range for a row outside 1..6.
  static const GridSystem& Row(int row);
};

}  // namespace geodesy
