/*
 * Computes a datum shift in two stages: constants that depend only on the pair of ellipsoids and
 * the translation, then corrections evaluated at one point. Keeping the stages apart lets one set
 * of constants serve many points. The overload taking raw axes chains both stages for a single
 * point.
 */
#include "kcoord/geodesy/molodensky.hpp"

#include <cmath>

#include "kcoord/geodesy/arithmetic_fault.hpp"

namespace kcoord::geodesy {

std::optional<ShiftVector> ShiftVectorFor(std::int16_t input_index, std::int16_t output_index) {
  // From kBessel (0) to kWgs84 (1), d is -1 and the vector is (-128, 481, 664); the reverse
  // direction negates it.
  const auto d = static_cast<std::int16_t>(input_index - output_index);
  if (d == 0) return std::nullopt;
  return ShiftVector{static_cast<float>(d) * 128.0f, static_cast<float>(d) * -481.0f,
                     static_cast<float>(d) * -664.0f};
}

MolodenskyParams SetupMolodensky(double a, double b, double a_out, double b_out, ShiftVector shift) {
  MolodenskyParams p;
  p.a = a;
  p.r = Checked(b / a, "MolodenskyShift: b/a");
  p.e2 = 1.0 - p.r * p.r;
  p.da = a_out - a;
  // Since the flattening is 1 - b/a, this equals output minus input flattening, the same sense as
  // da.
  p.df = Checked(p.r - b_out / a_out, "MolodenskyShift: flattening difference");
  p.dX = shift.dX;
  p.dY = shift.dY;
  p.dZ = shift.dZ;
  return p;
}

GeodeticPosition MolodenskyShift(const MolodenskyParams& p, double lat, double lon, double height) {
  const double a = p.a;
  const double r = p.r;
  const double e2 = p.e2;
  const double da = p.da;
  const double df = p.df;
  const double dX = p.dX;
  const double dY = p.dY;
  const double dZ = p.dZ;

  const double sin_lat = std::sin(lat);
  const double cos_lat = std::cos(lat);
  const double sin_lon = std::sin(lon);
  const double cos_lon = std::cos(lon);
  // On the equator W is 1, so N equals a and M equals a(1 - e2).
  const double W = 1.0 - e2 * sin_lat * sin_lat;
  const double M = Checked(a * (1.0 - e2) / std::pow(W, 1.5), "MolodenskyShift: M");
  const double N = Checked(a / std::pow(W, 0.5), "MolodenskyShift: N");

  const double T1 = -dX * sin_lat * cos_lon - dY * sin_lat * sin_lon + dZ * cos_lat;
  const double T2 = da * N * e2 * sin_lat * cos_lat / a;
  const double T3 = df * (M / r + N * r) * sin_lat * cos_lat;
  // T1 to T3 are metres along the meridian; dividing by M + height turns them into radians.
  const double d_lat = Checked((T1 + T2 + T3) / (M + height), "MolodenskyShift: latitude correction");
  // The parallel's radius shrinks with cos_lat, so this correction grows without bound towards the
  // poles.
  const double d_lon = Checked((-dX * sin_lon + dY * cos_lon) / ((N + height) * cos_lat),
                               "MolodenskyShift: longitude correction");
  // On the equator the da term is exactly -da: a larger output ellipsoid lowers the height.
  const double d_height = Checked(dX * cos_lat * cos_lon + dY * cos_lat * sin_lon + dZ * sin_lat -
                                      da * a / N + df * r * N * sin_lat * sin_lat,
                                  "MolodenskyShift: height correction");

  // Longitude is not wrapped, so a result may pass kPi.
  return {Checked(lat + d_lat, "MolodenskyShift: latitude"), Checked(lon + d_lon, "MolodenskyShift: longitude"),
          Checked(height + d_height, "MolodenskyShift: height")};
}

GeodeticPosition MolodenskyShift(double a, double b, double lat, double lon, double height,
                                 double a_out, double b_out, ShiftVector shift) {
  return MolodenskyShift(SetupMolodensky(a, b, a_out, b_out, shift), lat, lon, height);
}

}  // namespace kcoord::geodesy
