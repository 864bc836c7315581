/*
 * Plans a conversion with an EPSG code on at least one side. PROJ's step runs between two EPSG
 * codes, so a calculator system enters it by the code of its datum.
 */
#include "kcoord/crs/conversion_plan.hpp"

#include <stdexcept>

namespace kcoord::crs {
namespace {

// The EPSG code PROJ's step starts or ends at on this side.
int StepCode(const System& side) {
  if (const auto* calculator = std::get_if<conversion::CalculatorSystem>(&side)) return CalculatorDatumCode(*calculator);
  return std::get<EpsgCode>(side).code;
}

// A calculator system answers for itself: on a grid system the user types eastings and northings,
// although the step's CRS on that side is the geographic one of its datum.
bool Geographic(const System& side, const CrsInfo& crs) {
  if (const auto* calculator = std::get_if<conversion::CalculatorSystem>(&side)) return calculator->geographic();
  return crs.geographic();
}

}  // namespace

bool NeedsProj(const System& from, const System& to) {
  return std::holds_alternative<EpsgCode>(from) || std::holds_alternative<EpsgCode>(to);
}

ConversionPlan::ConversionPlan(Database& database, const System& from, const System& to)
    : from_(from), to_(to) {
  // Checked before PlanStep, so a refused pair does not touch the database.
  if (!NeedsProj(from, to)) throw std::invalid_argument("a conversion between calculator systems needs no PROJ step");
  step_ = PlanStep(database, StepCode(from), StepCode(to));
}

bool ConversionPlan::input_geographic() const { return Geographic(from_, step_.source); }

bool ConversionPlan::output_geographic() const { return Geographic(to_, step_.target); }

}  // namespace kcoord::crs
