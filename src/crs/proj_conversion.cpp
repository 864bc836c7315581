/*
 * Runs a span of points through an input leg, one bulk PROJ step and an output leg, leaving a
 * result or a failure for each. A calculator leg exists only for a calculator side; an EPSG side
 * exchanges its numbers with PROJ directly. Points that fail drop out of the later passes, so
 * index lists lead from each shorter array back to the caller's span. These lists and arrays are
 * members that every call refills, so one object cannot run two conversions at once.
 */
#include "kcoord/crs/proj_conversion.hpp"

#include <cmath>
#include <optional>
#include <utility>

namespace kcoord::crs {
namespace {

using conversion::CalculatorSystem;
using conversion::NoPositionFailure;
using conversion::PointOutcome;
using conversion::TypedInput;

}  // namespace

class ProjConversion::LegMessages final : public conversion::PointMessages {
 public:
  LegMessages(conversion::PointMessages& messages, const std::vector<std::size_t>& points)
      : messages_(messages), points_(points) {}
  void Show(std::size_t point, std::string_view message) override { messages_.Show(points_[point], message); }

 private:
  // Both are borrowed and must outlive this object; the index list must be filled before the leg
  // runs.
  conversion::PointMessages& messages_;
  const std::vector<std::size_t>& points_;
};

ProjConversion::ProjConversion(std::shared_ptr<const ConversionPlan> plan)
    : plan_(std::move(plan)), step_(plan_->step()) {
  // The calculator's legs run on its ellipsoid alone: no datum shift.
  if (const auto* from = std::get_if<CalculatorSystem>(&plan_->from())) {
    input_leg_.emplace(*from, CalculatorSystem{from->ellipsoid, geodesy::kGeographic});
  }
  if (const auto* to = std::get_if<CalculatorSystem>(&plan_->to())) {
    output_leg_.emplace(CalculatorSystem{to->ellipsoid, geodesy::kGeographic}, *to);
  }
}

void ProjConversion::JudgeBelts(std::span<const TypedInput> points, double meridian) {
  const auto within = [meridian](double lon) { return std::fabs(lon - meridian) <= conversion::kBeltReachDegrees; };
  swapped_points_.Clear();
  swapped_of_.clear();
  for (std::size_t k = 0; k < stepped_.size(); ++k) {
    // `sure` has to be tested before the longitude, which may be NaN for a sure point: a
    // comparison with NaN is false and would put the point outside its belt.
    if (!step_points_.failure[k].empty() || step_points_.outside_area[k] != 0 || step_points_.sure[k] != 0 ||
        within(step_points_.lon[k])) {
      continue;
    }
    belts_[k] = conversion::BeltFit::kOutside;
    const TypedInput& point = points[stepped_[k]];
    // Tries the typed numbers in the other order: x 600000, y 200000 goes in as x 200000, y
    // 600000.
    swapped_points_.Add(point.y, point.x, point.height);
    swapped_of_.push_back(k);
  }
  if (swapped_of_.empty()) return;
  // The default asks for everything, so each point that converts has a real longitude for the test
  // below.
  step_.Transform(swapped_points_);
  for (std::size_t j = 0; j < swapped_of_.size(); ++j) {
    if (swapped_points_.failure[j].empty() && within(swapped_points_.lon[j])) {
      belts_[swapped_of_[j]] = conversion::BeltFit::kOutsideSwappedWithin;
    }
  }
}

std::unique_ptr<conversion::PointConversion> ProjConversion::Copy() const {
  return std::make_unique<ProjConversion>(plan_);
}

std::size_t ProjConversion::ConvertPoints(std::span<const TypedInput> points, std::span<PointOutcome> outcomes,
                                          conversion::PointMessages& messages, conversion::OutputParts wanted) {
  const std::size_t count = points.size();
  // step_points_, stepped_ and belts_ run in parallel: entry k of each describes the same point,
  // so they are cleared and extended together.
  step_points_.Clear();
  stepped_.clear();
  belts_.clear();
  if (input_leg_) {
    // The calculator's input stage gives longitude and latitude on its
    // geographic CRS; its rules judge them (no position on the earth).
    std::span<PointOutcome> on_datum = outcomes.first(count);
    // The caller's outcomes double as the leg's workspace; a point that fails here keeps that
    // failure, as no later pass touches it.
    input_leg_->Convert(points, on_datum, messages);
    for (std::size_t i = 0; i < count; ++i) {
      if (!on_datum[i].converted()) continue;
      const conversion::OutputPoint& leg = on_datum[i].output;
      step_points_.Add(leg.lon_degrees, leg.lat_degrees, leg.height);
      stepped_.push_back(i);
      belts_.push_back(on_datum[i].belt);
    }
  } else {
    const bool geographic = plan_->step().source.geographic();
    for (std::size_t i = 0; i < count; ++i) {
      const TypedInput& point = points[i];
      messages::Phrase failure = conversion::NotFiniteFailure(point, geographic);
      // Only a geographic source can be judged before PROJ; a projected one holds eastings and
      // northings, not degrees.
      if (failure.empty() && geographic) failure = NoPositionFailure(point.x, point.y);
      if (!failure.empty()) {
        outcomes[i] = PointOutcome{};
        outcomes[i].failure = std::move(failure);
        continue;
      }
      step_points_.Add(point.x, point.y, point.height);
      stepped_.push_back(i);
      belts_.push_back(conversion::BeltFit::kWithin);
    }
  }
  step_.Transform(step_points_, wanted);
  if (const std::optional<double> meridian = plan_->step().source_belt_meridian) JudgeBelts(points, *meridian);

  const std::size_t stepped = stepped_.size();
  leg_points_.clear();
  for (std::size_t k = 0; k < stepped; ++k) {
    // Each part set anew, with no blank outcome made and moved in between:
    // 4 % of the EPSG path of bench/kcoord_python_bench.py.
    PointOutcome& outcome = outcomes[stepped_[k]];
    outcome.failure.clear();
    // The input leg's verdict is already saved in belts_, and is put back at the end only if the
    // point qualifies.
    outcome.belt = conversion::BeltFit::kWithin;
    if (!step_points_.failure[k].empty()) {
      outcome.output = {};
      outcome.failure = step_points_.failure[k];
    } else if (output_leg_) {
      leg_points_.push_back({step_points_.x[k], step_points_.y[k], step_points_.z[k]});
    } else {
      outcome.output = {step_points_.lon[k], step_points_.lat[k], step_points_.z[k], std::nullopt};
      if (!plan_->step().target.geographic()) {
        outcome.output.grid = geodesy::GridCoordinate{step_points_.x[k], step_points_.y[k]};
      }
      // A sure point is already known to be a position, and its longitude and latitude may be NaN.
      if (step_points_.sure[k] == 0) {
        outcome.failure = NoPositionFailure(outcome.output.lon_degrees, outcome.output.lat_degrees);
      }
    }
    outcome.outside_area = outcome.converted() && step_points_.outside_area[k] != 0;
  }
  if (output_leg_) {
    // The calculator's output stage on PROJ's longitude and latitude; its
    // own area does not count, PROJ's operation's does.
    std::vector<std::size_t>& leg_of = leg_of_;
    leg_of.clear();
    for (std::size_t k = 0; k < stepped; ++k) {
      // Skips the same points as leg_points_ did, so index j matches in both. If point 1 of three
      // fails on input and point 0 in PROJ, stepped_ is {0, 2} and leg_of is {2}: leg point 0 is
      // point 2.
      if (step_points_.failure[k].empty()) leg_of.push_back(stepped_[k]);
    }
    leg_outcomes_.resize(leg_points_.size());
    LegMessages leg_messages(messages, leg_of);
    output_leg_->Convert(leg_points_, leg_outcomes_, leg_messages);
    for (std::size_t j = 0; j < leg_of.size(); ++j) {
      PointOutcome& outcome = outcomes[leg_of[j]];
      // Saved first, because the move replaces the whole outcome, flag included.
      const bool outside = outcome.outside_area;
      outcome = std::move(leg_outcomes_[j]);
      outcome.outside_area = outcome.converted() && outside;
    }
  }
  // A belt is judged inside the area of PROJ's operation only.
  for (std::size_t k = 0; k < stepped; ++k) {
    PointOutcome& outcome = outcomes[stepped_[k]];
    if (outcome.converted() && !outcome.outside_area) outcome.belt = belts_[k];
  }
  std::size_t failed = 0;
  // Counted last, since each of the three passes can add failures.
  for (const PointOutcome& outcome : outcomes.first(count)) failed += outcome.converted() ? 0 : 1;
  return failed;
}

}  // namespace kcoord::crs
