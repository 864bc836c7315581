// What a conversion that needs PROJ does, in words.
#pragma once

#include <optional>
#include <string>

#include "kcoord/crs/conversion_plan.hpp"

namespace kcoord::crs {

/// The steps of `plan`, one numbered block each, ending in a newline: the
/// calculator's legs, and PROJ's step with its operation's name, its EPSG
/// code (or those of its parts), its accuracy, its area of use and its
/// pipeline; for a side that counts other angles than degrees from
/// Greenwich, PROJ's pipeline between the two; then the axis and height
/// conventions.
std::string ExplainConversion(const ConversionPlan& plan);

/// "outside the area of use of PROJ's operation ... (AREA, W to E degrees
/// east, S to N degrees north)", for the warning about such points.
std::string OutsideAreaText(const ConversionPlan& plan);

/// One line when PROJ can offer only a ballpark operation (no accuracy
/// known), which may be off by metres or more; empty otherwise.
std::optional<std::string> BallparkWarning(const ConversionPlan& plan);

}  // namespace kcoord::crs
