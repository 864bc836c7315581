// What a run converts from and to.
#pragma once

#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/crs/conversion_plan.hpp"

namespace kcoord::cli {

/// Two calculator systems, converted on the calculator's own pipeline; or,
/// when an EPSG CRS is on either side, a plan through PROJ (and from and to
/// are not used).
struct ConversionSides {
  conversion::CalculatorSystem from{};
  conversion::CalculatorSystem to{};
  const crs::ConversionPlan* plan = nullptr;

  bool input_geographic() const { return plan != nullptr ? plan->input_geographic() : from.geographic(); }
  bool output_geographic() const { return plan != nullptr ? plan->output_geographic() : to.geographic(); }
};

}  // namespace kcoord::cli
