/*
 * Converts between longitude and latitude in radians and grid x and y in metres with truncated
 * Transverse Mercator series. SetupTm comes first: it derives the TmParams that both directions
 * only read, so one set serves many points. TmForward evaluates its series directly, while
 * TmInverse iterates to a footpoint latitude and leaves the start, the corrections and the final
 * series to series.hpp.
 */
#include "kcoord/geodesy/transverse_mercator.hpp"

#include <cmath>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "series.hpp"

namespace kcoord::geodesy {
namespace {

constexpr double kSphereLimit = 0.00001;
constexpr double kSingularityTolerance = 1e-10;

}  // namespace

// Expands to 1 - es/4 - 3es^2/64 - 5es^3/256. With es = 0 this is 1 and the other three
// coefficients are 0, so the meridian arc is phi itself.
double MeridianCoef0(double es) { return 1.0 - ((es / 16.0) * (1.25 * es + 3.0) + 1.0) * (0.25 * es); }

double MeridianCoef1(double es) { return ((0.46875 * es + 1.0) * (0.25 * es) + 1.0) * (0.375 * es); }

double MeridianCoef2(double es) { return (0.05859375 * es * es) * (0.75 * es + 1.0); }

double MeridianCoef3(double es) { return (es * es * es) * (35.0 / 3072.0); }

double MeridianArc(double e0, double e1, double e2, double e3, double phi) {
  return series::MeridianArcOf(e0, e1, e2, e3, phi, series::MeridianSinesOf(phi));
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
  // A minor axis longer than the major one makes es negative and this root NaN, which Checked
  // throws on.
  p.e = Checked(std::sqrt(p.es), "SetupTm: e");
  p.e0 = MeridianCoef0(p.es);
  p.e1 = MeridianCoef1(p.es);
  p.e2 = MeridianCoef2(p.es);
  p.e3 = MeridianCoef3(p.es);
  p.ml0 = Checked(r_major * MeridianArc(p.e0, p.e1, p.e2, p.e3, lat_origin), "SetupTm: ml0");
  p.esp = Checked(p.es / (1.0 - p.es), "SetupTm: esp");
  // True only for a nearly spherical ellipsoid; it switches on the singularity test in TmForward,
  // while the series stays the same.
  p.ind = p.es < kSphereLimit;
  return p;
}

GridCoordinate TmForward(const TmParams& p, double lon, double lat, MessageSink& messages) {
  const double a = p.r_major;
  const double k0 = p.scale_factor;
  const double delta_lon = Checked(lon - p.lon_center, "TmForward: delta longitude");
  const double sin_phi = std::sin(lat);
  const double cos_phi = std::cos(lat);
  if (p.ind) {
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
  // At the grid origin A and M - ml0 are both 0, leaving only the false offsets: x = 200000 and y
  // = 500000 for TM central.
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
  series::ThrowingCheck check;
  const series::InverseStart start = series::StartInverse(p, x, y, check);
  double phi1 = start.m;
  // Each correction is added before it is tested, so the last one counts. If the seventh is still
  // too large, a message is shown and the latest phi1 is used.
  for (int pass = 0;; ++pass) {
    const double delta = series::FootpointCorrection(p, start.m, phi1, series::MeridianSinesOf(phi1), check);
    phi1 = phi1 + delta;
    if (std::fabs(delta) <= series::kFootpointTolerance) break;
    if (pass == series::kLastFootpointPass) {
      messages.Show(kLatitudeFailedToConverge);
      break;
    }
  }

  // InverseSeries divides by the cosine of phi1, which vanishes at a pole, so such points return
  // here.
  if (std::fabs(phi1) >= series::kQuarterTurn) {
    // A pole has no longitude of its own: report the central meridian.
    return {p.lon_center, start.y_reduced > 0 ? series::kQuarterTurn : -series::kQuarterTurn};
  }
  return series::InverseSeries(p, start.x_reduced, phi1, std::sin(phi1), std::cos(phi1), std::tan(phi1), check);
}

}  // namespace kcoord::geodesy
