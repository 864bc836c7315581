// Three-parameter Molodensky datum shift between the built-in ellipsoids.
//
// First-order corrections of latitude, longitude and height, evaluated once
// at the input point: a shift and its reverse do not cancel exactly (about
// 6 cm apart after a round trip over Korea). Agrees with PROJ's
// `molodensky` operation to better than 1 mm.
//
// The formulas are Molodensky's standard ones, with the height in the
// radii of curvature (M + h, N + h) and the flattening term (M / r + N r),
// not the abridged form: as given in Defense Mapping Agency TR 8350.2,
// Department of Defense World Geodetic System 1984 (1987), and derived in
// R. E. Deakin, The Standard and Abridged Molodensky Coordinate
// Transformation Formulae (RMIT University, 2004). Units: radians and
// metres; the shift vector in metres.
#pragma once

#include <cstdint>
#include <optional>

namespace kcoord::geodesy {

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

/// What a shift between two ellipsoids computes before it looks at a point.
struct MolodenskyParams {
  double a = 0;   ///< semi-major axis of the input ellipsoid, m
  double r = 0;   ///< b / a of the input ellipsoid
  double e2 = 0;  ///< first eccentricity squared of the input ellipsoid, 1 - r^2
  double da = 0;  ///< a_out - a, m
  double df = 0;  ///< b / a - b_out / a_out, the flattening difference
  double dX = 0;  ///< the translation, m
  double dY = 0;
  double dZ = 0;
};

/// The constants of the shift from the ellipsoid (a, b) to the ellipsoid
/// (a_out, b_out), axes in metres, by `shift`. Throws ArithmeticFault on a division by zero or
/// an overflow.
MolodenskyParams SetupMolodensky(double a, double b, double a_out, double b_out, ShiftVector shift);

/// Moves a point by the shift `params` describes: `lat` and `lon` in
/// radians, `height` in metres above the input ellipsoid; the result
/// likewise on the output one. Latitude comes before longitude. Throws
/// ArithmeticFault (before anything is returned) on a division by zero or an
/// overflow.
GeodeticPosition MolodenskyShift(const MolodenskyParams& params, double lat, double lon, double height);

/// Moves a point from the ellipsoid (a, b) to the ellipsoid (a_out, b_out)
/// by `shift`: axes in metres, `lat` and `lon` in radians, `height` in
/// metres above the input ellipsoid; the result likewise on the output one.
/// SetupMolodensky, then the shift of the point. Latitude comes before
/// longitude. Throws ArithmeticFault (before anything is returned) on a
/// division by zero or an overflow.
GeodeticPosition MolodenskyShift(double a, double b, double lat, double lon, double height,
                                 double a_out, double b_out, ShiftVector shift);

}  // namespace kcoord::geodesy
