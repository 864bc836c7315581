// Transverse Mercator projection in its power-series form.
//
// The forward series runs to A^5 (easting) and A^6 (northing), A = cos(phi) *
// dlambda; the inverse to D^5 and D^6, D the easting over the prime-vertical
// radius. Every formula is evaluated in one fixed nested order: a closed-form
// or higher-order projection differs by fractions of a millimetre near the
// central meridian and more farther out, which changes the metres shown to
// four decimals. Within 2 degrees of the central meridian the series agree
// with an exact Transverse Mercator to better than 1 mm.
//
// Angles are radians, lengths metres. Nothing is folded into a range.
//
// The formulas are Snyder's for the ellipsoidal Transverse Mercator (J. P.
// Snyder, Map Projections: A Working Manual, USGS Professional Paper 1395,
// 1987, pp. 60-64), in the form and under the names of the USGS General
// Cartographic Transformation Package (GCTP): the meridian-series
// coefficients e0 to e3 and the meridian distance ml0 of e0fn ... e3fn and
// mlfn, the second eccentricity esp and the sphere indicator ind of its
// tmfor and tminv, and the footpoint latitude found by iteration, as its
// phi3z does.
#pragma once

#include "kcoord/geodesy/message_sink.hpp"

namespace kcoord::geodesy {

/// The whole state of one projection: one grid on one ellipsoid.
struct TmParams {
  double r_major = 0;         ///< semi-major axis a, m
  double r_minor = 0;         ///< semi-minor axis b, m
  double scale_factor = 0;    ///< k0
  double lon_center = 0;      ///< central meridian, rad
  double lat_origin = 0;      ///< latitude of origin, rad
  double false_northing = 0;  ///< m, added to y
  double false_easting = 0;   ///< m, added to x
  double e0 = 0;              ///< meridian-series coefficients
  double e1 = 0;
  double e2 = 0;
  double e3 = 0;
  double e = 0;    ///< first eccentricity
  double es = 0;   ///< first eccentricity squared, 1 - (b/a)^2
  double esp = 0;  ///< second eccentricity squared
  double ml0 = 0;  ///< meridian distance from the equator to lat_origin, m
  bool ind = false;  ///< a figure this close to a sphere (es < 1e-5): the forward projection checks its singularity
};

struct GridCoordinate {
  double x;  ///< easting, m
  double y;  ///< northing, m
};

struct GeographicCoordinate {
  double lon;  ///< longitude, rad
  double lat;  ///< latitude, rad
};

/// Derives the projection state: axes and false offsets in metres, angles in
/// radians. Takes the false easting before the false northing. Throws
/// ArithmeticFault for axes that make the derivation invalid.
TmParams SetupTm(double r_major, double r_minor, double scale_factor, double lon_center,
                 double lat_origin, double false_easting, double false_northing);

/// Geographic (rad) to grid (m). On a spherical figure at the singularity it
/// tells `messages` kPointGoesToInfinity and still returns what the series give.
/// Throws ArithmeticFault naming the step whose value overflowed or was
/// invalid.
GridCoordinate TmForward(const TmParams& params, double lon, double lat, MessageSink& messages);

/// Grid (m) to geographic (rad). When the footpoint latitude has not settled
/// after seven passes it tells `messages` kLatitudeFailedToConverge once and
/// completes with the seventh pass. A footpoint at or beyond a pole returns
/// the pole (with kPi / 2) on the central meridian. Throws ArithmeticFault
/// naming the step whose value overflowed or was invalid.
GeographicCoordinate TmInverse(const TmParams& params, double x, double y, MessageSink& messages);

/// Coefficients of the meridian series for the squared eccentricity `es`
/// (dimensionless).
double MeridianCoef0(double es);
double MeridianCoef1(double es);
double MeridianCoef2(double es);
double MeridianCoef3(double es);

/// Meridian distance from the equator to `phi` (rad) on an ellipsoid of unit
/// semi-major axis: multiplied by the semi-major axis, metres.
double MeridianArc(double e0, double e1, double e2, double e3, double phi);

}  // namespace kcoord::geodesy
