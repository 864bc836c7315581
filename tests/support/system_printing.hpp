// Calculator systems by their names, and where points lie against their
// belts, in the messages of failed tests.
#pragma once

#include <ostream>
#include <stdexcept>

#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/conversion/point_conversion.hpp"

namespace kcoord::conversion {

/// "bessel:tm-central"; the indices of a system outside the lists.
inline void PrintTo(const CalculatorSystem& system, std::ostream* out) {
  try {
    *out << CalculatorSystemName(system);
  } catch (const std::out_of_range&) {
    *out << "{ellipsoid " << system.ellipsoid << ", system " << system.system << "}";
  }
}

inline void PrintTo(BeltFit fit, std::ostream* out) {
  *out << (fit == BeltFit::kWithin ? "within" : fit == BeltFit::kOutside ? "outside" : "outside, swapped within");
}

}  // namespace kcoord::conversion
