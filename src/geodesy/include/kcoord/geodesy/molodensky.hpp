// Three-parameter Molodensky datum shift between the built-in ellipsoids.
//
// First-order corrections of latitude, longitude and height, evaluated once
// at the input point: a shift and its reverse do not cancel exactly (about
// 6 cm apart after a round trip over Korea). Agrees with PROJ's
// `molodensky` operation to better than 1 mm.
#pragma once

#include <cstdint>
#include <optional>

namespace geodesy {

/// Translation of the ellipsoid centre from the input to the output datum,
/// metres, as 32-bit floats (they only ever hold whole numbers).
struct ShiftVector {
  float dX;
  float dY;
  float dZ;
};

/// The shift from ellipsoid `input_index` to `output_index` (kBessel,
/// kWgs84): d = input - output gives (128 d, -481 d, -664 d) metres. Empty
/// when the two are the same and no shift is made. The indices are not
/// checked against the table.
std::optional<ShiftVector> ShiftVectorFor(std::int16_t input_index, std::int16_t output_index);

struct GeodeticPosition {
  double lat;     ///< rad
  double lon;     ///< rad
  double height;  ///< ellipsoidal height, m
};

/// Moves a point from the ellipsoid (a, b) to the ellipsoid (a_out, b_out)
/// by `shift`: axes in metres, `lat` and `lon` in radians, `height` in
/// metres above the input ellipsoid; the result likewise on the output one.
/// Latitude comes before longitude. Throws ArithmeticFault (before anything
/// is returned) on a division by zero or an overflow.
GeodeticPosition MolodenskyShift(double a, double b, double lat, double lon, double height,
                                 double a_out, double b_out, ShiftVector shift);

}  // namespace geodesy
