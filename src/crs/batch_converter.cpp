/*
 * Carries points between the window's boxes and the PROJ step of a ConversionPlan. Add reads one
 * point through the input stage and appends it to points_. Write takes the same point by its
 * index, after the step, and fills the output boxes. Only the calculator's own work happens here:
 * its inverse projection before the step, its forward projection after it.
 */
#include "kcoord/crs/batch_converter.hpp"

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"

namespace kcoord::crs {
namespace {

using conversion::ConversionFailure;
using conversion::FaultFailure;

}  // namespace

BatchConverter::BatchConverter(const ConversionPlan& plan) : plan_(plan), step_(plan.step()) {}

// A point that cannot be read is not appended, so the indexes Write takes count the points added,
// not the calls.
std::optional<ConversionFailure> BatchConverter::Add(conversion::ConversionPanel& panel,
                                                     const conversion::Platform& platform) {
  const auto* calculator = std::get_if<conversion::CalculatorSystem>(&plan_.from());
  if (calculator == nullptr) {
    conversion::TypedInput typed;
    if (auto failure = conversion::ReadTypedInput(panel, platform, plan_.step().source.geographic(), typed)) {
      return failure;
    }
    points_.Add(typed.x, typed.y, typed.height);
    return std::nullopt;
  }
  // The input stage on the calculator's own system; its output side is
  // never used, but must be a valid selection.
  conversion::SelectSystems(panel, *calculator, *calculator);
  conversion::InputPoint point;
  if (auto failure = conversion::ReadInputPoint(panel, platform, point)) return failure;
  try {
    // The input stage gives radians, while points_ holds degrees, longitude first.
    points_.Add(geodesy::RadiansToDegrees(point.longitude), geodesy::RadiansToDegrees(point.latitude), point.height);
  } catch (const geodesy::ArithmeticFault& fault) {
    return FaultFailure(fault);
  }
  return std::nullopt;
}

std::string BatchConverter::Write(std::size_t point, conversion::ConversionPanel& panel,
                                  const conversion::Platform& platform) {
  // Cleared before anything can fail, so a failed point does not leave the previous point's result
  // in the boxes.
  conversion::ClearOutputBoxes(panel);
  if (!points_.failure[point].empty()) return points_.failure[point];
  try {
    if (const auto* calculator = std::get_if<conversion::CalculatorSystem>(&plan_.to())) {
      // The output stage on the calculator's own ellipsoid: the same on
      // both sides, so no datum shift.
      conversion::SelectSystems(panel, {calculator->ellipsoid, geodesy::kGeographic}, *calculator);
      conversion::ShowResult(panel, geodesy::DegreesToRadians(points_.x[point]),
                             geodesy::DegreesToRadians(points_.y[point]), points_.z[point], platform);
    } else {
      // lon and lat fill the degree boxes for both kinds of target; x and y are easting and
      // northing only when the target is projected.
      conversion::OutputPoint output{points_.lon[point], points_.lat[point], points_.z[point], std::nullopt};
      if (!plan_.step().target.geographic()) output.grid = geodesy::GridCoordinate{points_.x[point], points_.y[point]};
      conversion::WriteOutputBoxes(panel, output, platform.decimal_separator);
    }
  } catch (const geodesy::ArithmeticFault& fault) {
    // The fault may come after some boxes were filled.
    conversion::ClearOutputBoxes(panel);
    return FaultFailure(fault).Describe();
  }
  return {};
}

}  // namespace kcoord::crs
