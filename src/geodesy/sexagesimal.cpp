/*
 * Computes each angle conversion in plain double arithmetic and passes the result through Checked
 * with the function's own name, so a non-finite value is reported under that conversion.
 */
#include "kcoord/geodesy/sexagesimal.hpp"

#include <cmath>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/constants.hpp"

namespace kcoord::geodesy {

double DmsToDegrees(double degrees, double minutes, double seconds) {
  return Checked((degrees + minutes / 60.0) + seconds / 3600.0, "DmsToDegrees");
}

double DegreesToRadians(double degrees) { return Checked((degrees * kPi) / 180.0, "DegreesToRadians"); }

double RadiansToDegrees(double radians) { return Checked((radians * 180.0) / kPi, "RadiansToDegrees"); }

}  // namespace kcoord::geodesy
