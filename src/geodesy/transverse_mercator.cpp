#include "kcoord/geodesy/transverse_mercator.hpp"

#include <cmath>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/constants.hpp"

namespace geodesy {
namespace {

constexpr double kSphereLimit = 0.00001;
constexpr double kSingularityTolerance = 1e-10;
constexpr double kFootpointTolerance = 1e-10;
constexpr int kLastFootpointPass = 6;
// A quarter turn, the latitude of a pole, with the system pi.
constexpr double kQuarterTurn = kPi / 2;

}  // namespace

double MeridianCoef0(double es) { return 1.0 - ((es / 16.0) * (1.25 * es + 3.0) + 1.0) * (0.25 * es); }

double MeridianCoef1(double es) { return ((0.46875 * es + 1.0) * (0.25 * es) + 1.0) * (0.375 * es); }

double MeridianCoef2(double es) { return (0.05859375 * es * es) * (0.75 * es + 1.0); }

double MeridianCoef3(double es) { return (es * es * es) * (35.0 / 3072.0); }

double MeridianArc(double e0, double e1, double e2, double e3, double phi) {
  return ((e0 * phi - e1 * std::sin(phi + phi)) + e2 * std::sin(4.0 * phi)) - e3 * std::sin(6.0 * phi);
}

TmParams SetupTm(double r_major, double r_minor, double scale_factor, double lon_center,
                 double lat_origin, double false_easting, double false_northing) {
  TmParams p;
  p.r_major = r_major;
  p.r_minor = r_minor;
  p.scale_factor = scale_factor;
  p.lon_center = lon_center;
  p.lat_origin = lat_origin;
  p.false_northing = false_northing;
  p.false_easting = false_easting;
  const double t = Checked(r_minor / r_major, "SetupTm: b/a");
  p.es = Checked(1.0 - t * t, "SetupTm: es");
  p.e = Checked(std::sqrt(p.es), "SetupTm: e");
  p.e0 = MeridianCoef0(p.es);
  p.e1 = MeridianCoef1(p.es);
  p.e2 = MeridianCoef2(p.es);
  p.e3 = MeridianCoef3(p.es);
  p.ml0 = Checked(r_major * MeridianArc(p.e0, p.e1, p.e2, p.e3, lat_origin), "SetupTm: ml0");
  p.esp = Checked(p.es / (1.0 - p.es), "SetupTm: esp");
  p.ind = p.es < kSphereLimit ? 1.0 : 0.0;
  return p;
}

GridCoordinate TmForward(const TmParams& p, double lon, double lat, MessageSink& messages) {
  const double a = p.r_major;
  const double k0 = p.scale_factor;
  const double delta_lon = Checked(lon - p.lon_center, "TmForward: delta longitude");
  const double sin_phi = std::sin(lat);
  const double cos_phi = std::cos(lat);
  if (p.ind != 0.0) {
    const double b = std::sin(delta_lon) * cos_phi;
    if (std::fabs(std::fabs(b) - 1.0) < kSingularityTolerance) messages.Show(kPointGoesToInfinity);
  }
  const double t = Checked(std::tan(lat), "TmForward: tan latitude");
  const double A = Checked(cos_phi * delta_lon, "TmForward: A");
  const double A2 = Checked(A * A, "TmForward: A2");
  const double C = (p.esp * cos_phi) * cos_phi;
  const double T = Checked(t * t, "TmForward: T");
  const double N = Checked(a / std::sqrt(1.0 - (p.es * sin_phi) * sin_phi), "TmForward: N");
  const double M = a * MeridianArc(p.e0, p.e1, p.e2, p.e3, lat);
  const double x =
      ((k0 * N) * A) *
          (1.0 + (A2 / 6.0) * (((1.0 - T) + C) +
                               (A2 / 20.0) * ((((5.0 - 18.0 * T) + T * T) + 72.0 * C) - 58.0 * p.esp))) +
      p.false_easting;
  const double y =
      k0 * ((M - p.ml0) +
            (N * t) * (A2 * (0.5 + (A2 / 24.0) *
                                       ((((5.0 - T) + 9.0 * C) + (4.0 * C) * C) +
                                        (A2 / 30.0) * ((((61.0 - 58.0 * T) + T * T) + 600.0 * C) -
                                                       330.0 * p.esp))))) +
      p.false_northing;
  return {Checked(x, "TmForward: x"), Checked(y, "TmForward: y")};
}

GeographicCoordinate TmInverse(const TmParams& p, double x, double y, MessageSink& messages) {
  const double a = p.r_major;
  const double k0 = p.scale_factor;
  const double x_reduced = Checked(x - p.false_easting, "TmInverse: x");
  const double y_reduced = Checked(y - p.false_northing, "TmInverse: y");
  const double m = Checked(((y_reduced / k0) + p.ml0) / a, "TmInverse: footpoint arc");

  double phi1 = m;
  for (int pass = 0;; ++pass) {
    const double delta = Checked(
        ((((p.e1 * std::sin(phi1 + phi1)) + m) - p.e2 * std::sin(4.0 * phi1)) + p.e3 * std::sin(6.0 * phi1)) /
                p.e0 -
            phi1,
        "TmInverse: footpoint latitude");
    phi1 = phi1 + delta;
    if (std::fabs(delta) <= kFootpointTolerance) break;
    if (pass == kLastFootpointPass) {
      messages.Show(kLatitudeFailedToConverge);
      break;
    }
  }

  if (std::fabs(phi1) >= kQuarterTurn) {
    // A pole has no longitude of its own: report the central meridian.
    return {p.lon_center, y_reduced > 0 ? kQuarterTurn : -kQuarterTurn};
  }

  const double sin_phi = std::sin(phi1);
  const double cos_phi = std::cos(phi1);
  const double t = Checked(std::tan(phi1), "TmInverse: tan footpoint");
  const double C = (p.esp * cos_phi) * cos_phi;
  const double C2 = C * C;
  const double T = Checked(t * t, "TmInverse: T");
  const double T2 = Checked(T * T, "TmInverse: T2");
  const double q = 1.0 - (p.es * sin_phi) * sin_phi;
  const double N = Checked(a / std::sqrt(q), "TmInverse: N");
  const double R = Checked((N * (1.0 - p.es)) / q, "TmInverse: R");
  const double D = Checked(x_reduced / (N * k0), "TmInverse: D");
  const double D2 = Checked(D * D, "TmInverse: D2");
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
  return {Checked(lon, "TmInverse: longitude"), Checked(lat, "TmInverse: latitude")};
}

}  // namespace geodesy
