// Constants shared by the whole numerical core.
#pragma once

namespace kcoord::geodesy {

/// The value of pi used for every degree/radian conversion and for the half
/// turn of the pole test. It is the double nearest to the 15-digit decimal
/// 3.14159265358979, about 3.1e-15 below the double nearest to pi; the
/// figures users compare against were computed with it.
inline constexpr double kPi = 3.14159265358979;

}  // namespace kcoord::geodesy
