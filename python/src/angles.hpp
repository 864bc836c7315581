// Angles between decimal degrees and degrees, minutes and seconds, as the
// calculator splits and reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kcoord/batch/coordinate_cell.hpp"

namespace kcoord::python {

/// An angle split as the output boxes show it.
struct DmsSplit {
  double degrees;  ///< whole, rounded down
  int minutes;
  double seconds;
  std::string degrees_text;  ///< the texts of the boxes, as the lon_d, lon_m and lon_s columns
  std::string minutes_text;
  std::string seconds_text;
  std::string text;  ///< as a single point's line shows it: -0° 14' 45.60000"
};

/// Splits decimal degrees with the calculator's carry. Throws
/// std::invalid_argument for an infinity or a NaN.
DmsSplit SplitDegrees(double degrees);

/// The decimal degrees of an angle written as a lon or lat cell of a file
/// may hold it (a plain number or degrees, minutes and seconds in one
/// text), the boxes it fills summed as the conversion sums them; `axis`
/// decides the hemisphere letters allowed, both kinds when none. Throws
/// std::invalid_argument naming the axis, if given, and what is wrong.
double ReadDegrees(std::string_view text, std::optional<batch::Axis> axis);

}  // namespace kcoord::python
