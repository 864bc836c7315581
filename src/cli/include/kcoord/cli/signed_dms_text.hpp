// An angle's degrees, minutes and seconds as a single point's lines show them.
#pragma once

#include <string>
#include <string_view>

#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::cli {

/// The text of the angle whose output boxes hold `degrees`, `minutes` and
/// `seconds` (with `seconds_decimals` decimals), as the conversion writes
/// them ("." as the decimal separator): `-0° 14' 45.60000"` for the boxes
/// -1, 45 and 14.40000 of -0.246°.
///
/// The boxes add up to the angle, their degrees rounded down; a text with
/// marks is read as a sign in front of the parts of the absolute angle, as
/// a lon or lat cell (batch::ReadDmsText) and cs2cs read it. So a negative
/// angle is written as a minus sign, then the parts of its absolute value:
/// exactly the decimal angle the boxes add up to, carried as they are
/// (numtext::MagnitudeOfSplit). A non-negative angle, and a negative one
/// whose boxes show 0, 0, 0.00000, is its boxes with no sign.
std::string SignedDmsText(std::string_view degrees, std::string_view minutes, std::string_view seconds,
                          int seconds_decimals = numtext::kSecondsDecimals);

}  // namespace kcoord::cli
