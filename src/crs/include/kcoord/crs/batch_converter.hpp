// The conversion of a batch of points that needs PROJ, on one thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "kcoord/conversion/conversion_panel.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/crs/conversion_plan.hpp"
#include "kcoord/crs/proj_step.hpp"

namespace kcoord::crs {

/// Converts the points of a batch in three passes: Add() reads each point
/// from the input boxes of a panel (running the calculator's input stage
/// for a calculator input), Transform() runs PROJ's step on all of them at
/// once, and Write() puts each result into the output boxes of a panel
/// (through the calculator's output stage for a calculator output), with
/// the number texts of the calculator: rows look the same whichever engine
/// made them. Holds its own PROJ context and objects, so each converting
/// thread needs its own converter; `plan` must outlive it.
class BatchConverter {
 public:
  /// Throws CrsError when PROJ cannot build the plan's pipelines.
  explicit BatchConverter(const ConversionPlan& plan);

  /// Forgets the points of the batch before.
  void Clear() { points_.Clear(); }

  /// Reads the point typed into the input boxes of `panel`, as the input
  /// stage reads it (empty boxes "0", the angle boxes of a geographic input
  /// echoed), and queues it as point size() - 1. Returns the failure that
  /// ended it early; nothing is queued then. Sets the panel's selections.
  std::optional<conversion::ConversionFailure> Add(conversion::ConversionPanel& panel,
                                                   const conversion::Platform& platform);

  /// PROJ's step on every queued point.
  void Transform() { step_.Transform(points_); }

  /// Clears the output boxes of `panel` and writes the result of queued
  /// point `point` into them. Returns why the point has no result (PROJ's
  /// reason, or an arithmetic fault of the calculator's output stage),
  /// empty when it is written. Sets the panel's selections.
  std::string Write(std::size_t point, conversion::ConversionPanel& panel, const conversion::Platform& platform);

  /// Whether queued point `point` converted but lies outside the area of use
  /// of PROJ's operation.
  bool OutsideArea(std::size_t point) const { return points_.outside_area[point] != 0; }

  std::size_t size() const { return points_.size(); }

 private:
  const ConversionPlan& plan_;
  ProjStep step_;
  StepPoints points_;
};

}  // namespace kcoord::crs
