#include "kcoord/crs/explain.hpp"

#include "kcoord/numtext/number_text.hpp"

namespace kcoord::crs {
namespace {

std::string Number(double value) { return numtext::NumberText(value, "."); }

std::string Named(const CrsInfo& crs) { return EpsgName(crs.code) + " (" + crs.name + ")"; }

// The name of one side as the user wrote it.
std::string SideName(const System& side, const CrsInfo& crs) {
  if (const auto* calculator = std::get_if<conversion::CalculatorSystem>(&side)) {
    return conversion::CalculatorSystemName(*calculator);
  }
  return Named(crs);
}

std::string Accuracy(const OperationInfo& operation) {
  if (operation.ballpark) return "unknown: a ballpark operation, PROJ knows no transformation here";
  if (operation.accuracy > 0) return Number(operation.accuracy) + " m";
  if (operation.accuracy == 0 || operation.conversions_only) return "exact, no change of datum";
  return "unknown";
}

std::string AreaText(const AreaOfUse& area) {
  return area.name + ", " + Number(area.west) + " to " + Number(area.east) + " degrees east, " + Number(area.south) +
         " to " + Number(area.north) + " degrees north";
}

std::string Codes(const OperationInfo& operation) {
  if (!operation.code.empty()) return operation.code;
  if (operation.part_codes.empty()) return "none";
  std::string codes = "none of its own; its parts ";
  for (std::size_t i = 0; i < operation.part_codes.size(); ++i) {
    if (i > 0) codes += ", ";
    codes += operation.part_codes[i];
  }
  return codes;
}

}  // namespace

std::string ExplainConversion(const ConversionPlan& plan) {
  const auto name_of = conversion::CalculatorSystemName;
  const StepPlan& step = plan.step();
  const auto* calculator_in = std::get_if<conversion::CalculatorSystem>(&plan.from());
  const auto* calculator_out = std::get_if<conversion::CalculatorSystem>(&plan.to());
  std::string text = SideName(plan.from(), step.source) + " to " + SideName(plan.to(), step.target) +
                     ":\n";
  int number = 0;
  const auto item = [&](const std::string& line) { text += std::to_string(++number) + ". " + line + "\n"; };

  if (calculator_in != nullptr) {
    const std::string geographic = name_of({calculator_in->ellipsoid, geodesy::kGeographic});
    if (calculator_in->geographic()) {
      item(geographic + " read as the calculator reads it, taken as " + Named(step.source));
    } else {
      item(name_of(*calculator_in) + " to " + geographic +
           " by the calculator: its inverse projection on its own ellipsoid, as the window converts; " + geographic +
           " is taken as " + Named(step.source));
    }
  }
  const OperationInfo& operation = step.operation;
  item(EpsgName(step.source.code) + " to " + EpsgName(step.target.code) +
       " by PROJ, the operation it picks for the Republic of Korea (EPSG area 1135)\n"
       "   operation: " + operation.name + "\n"
       "   EPSG code: " + Codes(operation) + "\n"
       "   accuracy: " + Accuracy(operation) + "\n"
       "   area of use: " + AreaText(operation.area) + "\n"
       "   PROJ pipeline: " + operation.pipeline);
  if (calculator_out != nullptr) {
    const std::string geographic = name_of({calculator_out->ellipsoid, geodesy::kGeographic});
    if (calculator_out->geographic()) {
      item(Named(step.target) + " written as " + geographic + " by the calculator, with no datum shift");
    } else {
      item(Named(step.target) + " taken as " + geographic + ", to " + name_of(*calculator_out) +
           " by the calculator: its forward projection on its own ellipsoid, with no datum shift");
    }
  } else if (!step.target.geographic()) {
    text += "lon and lat are on " + Named(step.target_geographic) + ", the geographic base of " +
            EpsgName(step.target.code) + "\n";
  }
  if (!step.source_from_degrees.empty()) {
    text += "lon and lat of " + Named(step.source) +
            " are read as degrees from Greenwich and turned into its own angles by PROJ: " +
            step.source_from_degrees + "\n";
  }
  if (!step.target_to_degrees.empty()) {
    text += "lon and lat of " + Named(step.target_geographic) +
            " are written as degrees from Greenwich, turned from its own angles by PROJ: " + step.target_to_degrees +
            "\n";
  }
  text +=
      "x is the easting and y the northing (lon before lat), whatever axis order a CRS declares; heights go\n"
      "through PROJ's step with both CRSs in 3D, as PROJ gives them.\n";
  return text;
}

std::string OutsideAreaText(const ConversionPlan& plan) {
  const OperationInfo& operation = plan.step().operation;
  return "outside the area of use of PROJ's operation \"" + operation.name + "\" (" + AreaText(operation.area) + ")";
}

std::optional<std::string> BallparkWarning(const ConversionPlan& plan) {
  const StepPlan& step = plan.step();
  if (!step.operation.ballpark) return std::nullopt;
  return "PROJ knows no transformation from " + EpsgName(step.source.code) + " to " + EpsgName(step.target.code) +
         " for the Republic of Korea: its ballpark operation \"" + step.operation.name +
         "\" may be off by metres or more";
}

}  // namespace kcoord::crs
