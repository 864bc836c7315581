// What a conversion between two calculator systems does, in words.
#pragma once

#include <string>

#include "kcoord/conversion/calculator_system.hpp"

namespace kcoord::conversion {

/// The steps of a conversion between two calculator systems, which needs no
/// PROJ: the inverse projection, the Molodensky shift and the forward
/// projection, those that it runs, ending in a newline.
std::string ExplainCalculatorConversion(CalculatorSystem from, CalculatorSystem to);

}  // namespace kcoord::conversion
