// Where a converted point lies: on the earth at all, and near Korea.
//
// The conversion computes whatever its numbers give: a northing of 5e7 m
// turns into a longitude of about -1e12 degrees. These rules tell a result
// that names no place from one that is merely far away.
#pragma once

#include <cmath>

namespace kcoord::conversion {

/// The largest longitude, in degrees either side of Greenwich, that a result
/// may have and still name a place: a turn and a half. A longitude between
/// 180 and 540 degrees is a place written the long way round (a central
/// meridian plus an offset); one beyond is an input no conversion can mean.
inline constexpr double kMaxLongitudeDegrees = 540;

/// True when the result names a place: both finite, the latitude within
/// ±90 degrees and the longitude within ±kMaxLongitudeDegrees, the edges
/// included.
inline bool IsPositionOnEarth(double lon_degrees, double lat_degrees) {
  // NaN fails both comparisons, an infinity the second.
  return std::fabs(lat_degrees) <= 90 && std::fabs(lon_degrees) <= kMaxLongitudeDegrees;
}

/// A box of longitudes and latitudes in degrees, edges included.
struct LonLatBox {
  double west;
  double east;
  double south;
  double north;

  bool Contains(double lon_degrees, double lat_degrees) const {
    return lon_degrees >= west && lon_degrees <= east && lat_degrees >= south && lat_degrees <= north;
  }
};

/// The area the coordinate systems are made for: South Korea and its seas
/// with a margin of about a degree, 122°E to 133°E and 31°N to 40°N. South
/// Korea spans 124.6°E (Baengnyeong Island) to 131.9°E (Dokdo) and 33.1°N
/// (Marado) to 38.6°N; its seas reach 32.1°N (Ieodo) and about 132°E. The
/// margin takes in the coasts across the seas and the peninsula up to 40°N.
/// A result outside it is converted, but most likely from a wrong input
/// (swapped columns, a wrong system), so a run counts such rows.
inline constexpr LonLatBox kKoreaArea{122, 133, 31, 40};

}  // namespace kcoord::conversion
