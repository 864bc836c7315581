#include "kcoord/geodesy/molodensky.hpp"

#include <cmath>

#include "kcoord/geodesy/arithmetic_fault.hpp"

namespace geodesy {

std::optional<ShiftVector> ShiftVectorFor(std::int16_t input_index, std::int16_t output_index) {
  const auto d = static_cast<std::int16_t>(input_index - output_index);
  if (d == 0) return std::nullopt;
  return ShiftVector{static_cast<float>(d) * 128.0f, static_cast<float>(d) * -481.0f,
                     static_cast<float>(d) * -664.0f};
}

GeodeticPosition MolodenskyShift(double a, double b, double lat, double lon, double height,
                                 double a_out, double b_out, ShiftVector shift) {
  const double dX = shift.dX;
  const double dY = shift.dY;
  const double dZ = shift.dZ;
  const double r = Checked(b / a, "MolodenskyShift: b/a");
  const double e2 = 1.0 - r * r;
  const double da = a_out - a;
  const double df = Checked(b / a - b_out / a_out, "MolodenskyShift: flattening difference");

  const double sin_lat = std::sin(lat);
  const double cos_lat = std::cos(lat);
  const double sin_lon = std::sin(lon);
  const double cos_lon = std::cos(lon);
  const double W = 1.0 - e2 * sin_lat * sin_lat;
  const double M = Checked(a * (1.0 - e2) / std::pow(W, 1.5), "MolodenskyShift: M");
  const double N = Checked(a / std::pow(W, 0.5), "MolodenskyShift: N");

  const double T1 = -dX * sin_lat * cos_lon - dY * sin_lat * sin_lon + dZ * cos_lat;
  const double T2 = da * N * e2 * sin_lat * cos_lat / a;
  const double T3 = df * (M / r + N * r) * sin_lat * cos_lat;
  const double d_lat = Checked((T1 + T2 + T3) / (M + height), "MolodenskyShift: latitude correction");
  const double d_lon = Checked((-dX * sin_lon + dY * cos_lon) / ((N + height) * cos_lat),
                               "MolodenskyShift: longitude correction");
  const double d_height = Checked(dX * cos_lat * cos_lon + dY * cos_lat * sin_lon + dZ * sin_lat -
                                      da * a / N + df * r * N * sin_lat * sin_lat,
                                  "MolodenskyShift: height correction");

  return {Checked(lat + d_lat, "MolodenskyShift: latitude"), Checked(lon + d_lon, "MolodenskyShift: longitude"),
          Checked(height + d_height, "MolodenskyShift: height")};
}

}  // namespace geodesy
