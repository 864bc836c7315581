// The conversion of points that needs PROJ, on one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "kcoord/conversion/point_conversion.hpp"
#include "kcoord/crs/conversion_plan.hpp"
#include "kcoord/crs/proj_step.hpp"

namespace kcoord::crs {

/// Converts the points of a span in three passes: the input leg of each
/// point (the calculator's own input stage, on its ellipsoid, for a
/// calculator input), PROJ's step on all of them at once, and the output
/// leg of each (the calculator's output stage, on its ellipsoid, for a
/// calculator output). Every leg, input and output, holds to the rule of
/// every conversion: a point that is no position on the earth fails
/// (conversion::NoPositionFailure). A point is outside the area when it lies
/// outside the area of use of PROJ's operation. A grid input of a belt (a
/// calculator belt, or StepPlan::source_belt_meridian) converted inside it
/// is judged against the belt's meridian (PointOutcome::belt): a calculator
/// input on its own ellipsoid, an EPSG one by the longitude of its result
/// (the datums of a step lie seconds of arc apart). Holds its own PROJ context
/// and objects, so each converting thread needs its own conversion (Copy());
/// the plan is shared.
class ProjConversion final : public conversion::PointConversion {
 public:
  /// Throws CrsError when PROJ cannot build the plan's pipelines.
  explicit ProjConversion(std::shared_ptr<const ConversionPlan> plan);

  std::unique_ptr<conversion::PointConversion> Copy() const override;
  bool input_geographic() const override { return plan_->input_geographic(); }
  bool output_geographic() const override { return plan_->output_geographic(); }
  const ConversionPlan& plan() const { return *plan_; }

 private:
  std::size_t ConvertPoints(std::span<const conversion::TypedInput> points,
                            std::span<conversion::PointOutcome> outcomes, conversion::PointMessages& messages,
                            conversion::OutputParts wanted) override;

  // The messages of a calculator leg, under the index of the point in the
  // span it came from.
  class LegMessages;

  // Judges the stepped points of an EPSG belt against its meridian, the
  // numbers of those beyond it swapped through the step again.
  void JudgeBelts(std::span<const conversion::TypedInput> points, double meridian);

  std::shared_ptr<const ConversionPlan> plan_;
  ProjStep step_;
  // The calculator's legs: to its geographic CRS, and from it.
  std::optional<conversion::CalculatorConversion> input_leg_;
  std::optional<conversion::CalculatorConversion> output_leg_;
  StepPoints step_points_;
  // Of the points that went to PROJ: where each lies against its belt; and
  // the swapped numbers of those beyond it, with their positions there.
  std::vector<conversion::BeltFit> belts_;
  StepPoints swapped_points_;
  std::vector<std::size_t> swapped_of_;
  // Of the points of a span: those that went to PROJ, those of the output
  // leg, and the output leg's points and outcomes.
  std::vector<std::size_t> stepped_;
  std::vector<std::size_t> leg_of_;
  std::vector<conversion::TypedInput> leg_points_;
  std::vector<conversion::PointOutcome> leg_outcomes_;
};

}  // namespace kcoord::crs
