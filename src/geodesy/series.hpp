// The inverse Transverse Mercator series on sines already taken, shared by
// TmInverse and its lane form (lanes.hpp) so that both evaluate the same
// expressions in the same order: only when a sine is taken differs, and the
// same call on the same double gives the same bits.
//
// `check(value, step)` returns `value`. The one-point function passes
// ThrowingCheck, which throws ArithmeticFault naming the step of a value
// that is not finite; the lane form passes FiniteCheck, which notes it, and
// leaves that point to the one-point function.
#pragma once

#include <cmath>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/constants.hpp"
#include "kcoord/geodesy/transverse_mercator.hpp"

namespace kcoord::geodesy::series {

// The footpoint latitude has settled when a pass corrects it by no more
// than this (rad); the seventh pass (number 6) is the last.
inline constexpr double kFootpointTolerance = 1e-10;
inline constexpr int kLastFootpointPass = 6;
// A quarter turn, the latitude of a pole, with the system pi.
inline constexpr double kQuarterTurn = kPi / 2;

struct ThrowingCheck {
  double operator()(double value, const char* step) const { return Checked(value, step); }
};

struct FiniteCheck {
  bool all_finite = true;
  double operator()(double value, const char*) {
    all_finite &= std::isfinite(value);
    return value;
  }
};

// The sines of twice, four and six times a latitude, of the meridian series.
struct MeridianSines {
  double of_2phi;
  double of_4phi;
  double of_6phi;
};

inline MeridianSines MeridianSinesOf(double phi) {
  return {std::sin(phi + phi), std::sin(4.0 * phi), std::sin(6.0 * phi)};
}

inline double MeridianArcOf(double e0, double e1, double e2, double e3, double phi, const MeridianSines& sines) {
  return ((e0 * phi - e1 * sines.of_2phi) + e2 * sines.of_4phi) - e3 * sines.of_6phi;
}

// Where the inverse starts: the offsets taken off and the footpoint arc on
// a unit semi-major axis, its latitude's first guess.
struct InverseStart {
  double x_reduced;
  double y_reduced;
  double m;
};

template <typename Check>
inline InverseStart StartInverse(const TmParams& p, double x, double y, Check& check) {
  const double x_reduced = check(x - p.false_easting, "TmInverse: x");
  const double y_reduced = check(y - p.false_northing, "TmInverse: y");
  const double m = check(((y_reduced / p.scale_factor) + p.ml0) / p.r_major, "TmInverse: footpoint arc");
  return {x_reduced, y_reduced, m};
}

// The correction of one pass to the footpoint latitude `phi1`.
template <typename Check>
inline double FootpointCorrection(const TmParams& p, double m, double phi1, const MeridianSines& sines,
                                  Check& check) {
  return check(
      ((((p.e1 * sines.of_2phi) + m) - p.e2 * sines.of_4phi) + p.e3 * sines.of_6phi) / p.e0 - phi1,
      "TmInverse: footpoint latitude");
}

// The inverse series from the settled footpoint latitude `phi1`, below a pole.
template <typename Check>
inline GeographicCoordinate InverseSeries(const TmParams& p, double x_reduced, double phi1, double sin_phi,
                                          double cos_phi, double tan_phi, Check& check) {
  const double a = p.r_major;
  const double k0 = p.scale_factor;
  const double t = check(tan_phi, "TmInverse: tan footpoint");
  const double C = (p.esp * cos_phi) * cos_phi;
  const double C2 = C * C;
  const double T = check(t * t, "TmInverse: T");
  const double T2 = check(T * T, "TmInverse: T2");
  const double q = 1.0 - (p.es * sin_phi) * sin_phi;
  const double N = check(a / std::sqrt(q), "TmInverse: N");
  const double R = check((N * (1.0 - p.es)) / q, "TmInverse: R");
  const double D = check(x_reduced / (N * k0), "TmInverse: D");
  const double D2 = check(D * D, "TmInverse: D2");
  const double lat =
      phi1 - (((N * t) * D2) / R) *
                 (0.5 - (D2 / 24.0) *
                            (((((5.0 + 3.0 * T) + 10.0 * C) - 4.0 * C2) - 9.0 * p.esp) -
                             (D2 / 30.0) * (((((61.0 + 90.0 * T) + 298.0 * C) + 45.0 * T2) -
                                             252.0 * p.esp) -
                                            3.0 * C2)));
  const double lon =
      p.lon_center +
      (D * (1.0 - (D2 / 6.0) * (((1.0 + 2.0 * T) + C) -
                                (D2 / 20.0) * (((((5.0 - 2.0 * C) + 28.0 * T) - 3.0 * C2) + 8.0 * p.esp) +
                                               24.0 * T2)))) /
          cos_phi;
  return {check(lon, "TmInverse: longitude"), check(lat, "TmInverse: latitude")};
}

}  // namespace kcoord::geodesy::series
