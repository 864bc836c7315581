// Angles between degrees-minutes-seconds, decimal degrees and radians.
//
// Each function is the expression shown, evaluated in that order; the
// radians use kPi (constants.hpp), not the full-precision pi. Each throws
// ArithmeticFault when its result is an infinity or a NaN (an overflow, or
// such an argument).
#pragma once

namespace kcoord::geodesy {

/// (degrees + minutes / 60) + seconds / 3600. Every term keeps its own sign
/// and none is limited to a range: (-10, 30, 0) is -9.5 and (37, 75, 0) 38.25.
double DmsToDegrees(double degrees, double minutes, double seconds);

/// (degrees * kPi) / 180.
double DegreesToRadians(double degrees);

/// (radians * 180) / kPi.
double RadiansToDegrees(double radians);

}  // namespace kcoord::geodesy
