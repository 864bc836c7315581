/*
 * Puts a ConversionPlan into words for the user. ExplainConversion writes a heading, then numbered
 * items in the order a point passes through them: the calculator's part on the input side, PROJ's
 * step, the calculator's part on the output side. Unnumbered notes on angles, axes and heights
 * follow. The other two functions word the warnings about the same operation, and all of them only
 * read the plan.
 */
#include "kcoord/crs/explain.hpp"

#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::crs {
namespace {

using messages::Message;

// The point is fixed as decimal separator here, whereas the output boxes use the platform's.
std::string Number(double value) { return numtext::NumberText(value, "."); }

std::string Named(const CrsInfo& crs) { return EpsgName(crs.code) + " (" + crs.name + ")"; }

// The name of one side as the user wrote it.
std::string SideName(const System& side, const CrsInfo& crs) {
  // A calculator system goes by its own name, not by that of the CRS standing in for its datum in
  // PROJ's step.
  if (const auto* calculator = std::get_if<conversion::CalculatorSystem>(&side)) {
    return conversion::CalculatorSystemName(*calculator);
  }
  return Named(crs);
}

// The order of the tests matters. A ballpark operation is unknown whatever figure it carries.
// Above zero the figure is shown in metres, and zero means exact. A negative figure means that
// none is known, which still counts as exact when the operation consists of conversions only,
// since these leave the datum alone.
std::string Accuracy(const OperationInfo& operation) {
  if (operation.ballpark) return Message("unknown: a ballpark operation, PROJ knows no transformation here");
  if (operation.accuracy > 0) return Message("{0} m", Number(operation.accuracy));
  if (operation.accuracy == 0 || operation.conversions_only) return Message("exact, no change of datum");
  return Message("unknown");
}

std::string AreaText(const AreaOfUse& area) {
  return Message("{0}, {1} to {2} degrees east, {3} to {4} degrees north", area.name, Number(area.west),
                 Number(area.east), Number(area.south), Number(area.north));
}

// An operation's own code comes first. Without one, the codes of its parts are joined: parts A and
// B give "A, B". "none" is left for an operation with neither.
std::string Codes(const OperationInfo& operation) {
  if (!operation.code.empty()) return operation.code;
  if (operation.part_codes.empty()) return Message("none");
  std::string codes;
  for (std::size_t i = 0; i < operation.part_codes.size(); ++i) {
    if (i > 0) codes += ", ";
    codes += operation.part_codes[i];
  }
  return Message("none of its own; its parts {0}", codes);
}

}  // namespace

std::string ExplainConversion(const ConversionPlan& plan) {
  const auto name_of = conversion::CalculatorSystemName;
  const StepPlan& step = plan.step();
  const auto* calculator_in = std::get_if<conversion::CalculatorSystem>(&plan.from());
  const auto* calculator_out = std::get_if<conversion::CalculatorSystem>(&plan.to());
  std::string text =
      Message("{0} to {1}:", SideName(plan.from(), step.source), SideName(plan.to(), step.target)) + "\n";
  // Counts the items actually written: PROJ's step is number 1 after an EPSG input and number 2
  // after a calculator input. As a plan has an EPSG code on at least one side, there are at most
  // two items.
  int number = 0;
  const auto item = [&](const std::string& line) { text += std::to_string(++number) + ". " + line + "\n"; };

  if (calculator_in != nullptr) {
    // The geographic system on the calculator's own ellipsoid, where its inverse projection ends
    // and PROJ's step takes over.
    const std::string geographic = name_of({calculator_in->ellipsoid, geodesy::kGeographic});
    if (calculator_in->geographic()) {
      item(Message("{0} read as the calculator reads it, taken as {1}", geographic, Named(step.source)));
    } else {
      item(Message("{0} to {1} by the calculator: its inverse projection on its own ellipsoid, as the window "
                   "converts; {1} is taken as {2}",
                   name_of(*calculator_in), geographic, Named(step.source)));
    }
  }
  // This item is written for every plan, since a plan exists only where PROJ is needed.
  const OperationInfo& operation = step.operation;
  item(Message("{0} to {1} by PROJ, the operation it picks for the Republic of Korea (EPSG area 1135)\n"
               "   operation: {2}\n"
               "   EPSG code: {3}\n"
               "   accuracy: {4}\n"
               "   area of use: {5}\n"
               "   PROJ pipeline: {6}",
               EpsgName(step.source.code), EpsgName(step.target.code), operation.name, Codes(operation),
               Accuracy(operation), AreaText(operation.area), operation.pipeline));
  // Mirrors the input side: the step's result is taken as degrees on the calculator's ellipsoid,
  // and only a grid system needs the forward projection after it.
  if (calculator_out != nullptr) {
    const std::string geographic = name_of({calculator_out->ellipsoid, geodesy::kGeographic});
    if (calculator_out->geographic()) {
      item(Message("{0} written as {1} by the calculator, with no datum shift", Named(step.target), geographic));
    } else {
      item(Message("{0} taken as {1}, to {2} by the calculator: its forward projection on its own ellipsoid, with no "
                   "datum shift",
                   Named(step.target), geographic, name_of(*calculator_out)));
    }
  } else if (!step.target.geographic()) {
    // A projected target shows degrees beside its grid coordinates, so the text has to say which
    // CRS they belong to.
    text += Message("lon and lat are on {0}, the geographic base of {1}", Named(step.target_geographic),
                    EpsgName(step.target.code)) +
            "\n";
  }
  // Empty when the source's angles need no such turning; the same holds for target_to_degrees
  // below, and the two are independent.
  if (!step.source_from_degrees.empty()) {
    text += Message("lon and lat of {0} are read as degrees from Greenwich and turned into its own angles by PROJ: "
                    "{1}",
                    Named(step.source), step.source_from_degrees) +
            "\n";
  }
  if (!step.target_to_degrees.empty()) {
    text += Message("lon and lat of {0} are written as degrees from Greenwich, turned from its own angles by PROJ: "
                    "{1}",
                    Named(step.target_geographic), step.target_to_degrees) +
            "\n";
  }
  text += Message(
      "x is the easting and y the northing (lon before lat), whatever axis order a CRS declares; heights go\n"
      "through PROJ's step with both CRSs in 3D, as PROJ gives them.\n");
  return text;
}

// Only words the warning; whether a point lies outside is for the caller to test.
std::string OutsideAreaText(const ConversionPlan& plan) {
  const OperationInfo& operation = plan.step().operation;
  return Message("outside the area of use of PROJ's operation \"{0}\" ({1})", operation.name, AreaText(operation.area));
}

// Gives nothing unless the operation is a ballpark one, the same flag that makes Accuracy answer
// "unknown".
std::optional<std::string> BallparkWarning(const ConversionPlan& plan) {
  const StepPlan& step = plan.step();
  if (!step.operation.ballpark) return std::nullopt;
  return Message("PROJ knows no transformation from {0} to {1} for the Republic of Korea: its ballpark operation "
                 "\"{2}\" may be off by metres or more",
                 EpsgName(step.source.code), EpsgName(step.target.code), step.operation.name);
}

}  // namespace kcoord::crs
