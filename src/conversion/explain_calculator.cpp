/*
 * Builds a numbered list of the steps between two calculator systems, always in the order inverse
 * projection, datum shift, forward projection. Each step is added only when the pair needs it, and
 * the geographic system on each side serves as the stop between steps.
 */
#include "kcoord/conversion/explain_calculator.hpp"

#include "kcoord/geodesy/molodensky.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::conversion {
namespace {

std::string Number(double value) { return numtext::NumberText(value, "."); }

}  // namespace

std::string ExplainCalculatorConversion(CalculatorSystem from, CalculatorSystem to) {
  using messages::Message;
  const auto name_of = CalculatorSystemName;
  std::string text =
      Message("{0} to {1} on the calculator alone, as the window converts:", name_of(from), name_of(to)) + "\n";
  int number = 0;
  // The number goes up only when a line is added, so the list has no gaps when steps are skipped,
  // and a count of 0 at the end means that no step applied.
  const auto item = [&](const std::string& line) { text += std::to_string(++number) + ". " + line + "\n"; };
  const auto axes = [](std::int16_t ellipsoid) { return geodesy::EllipsoidTable::Row(ellipsoid); };
  // These are the stops on the way: bessel:tm-central to wgs84:utm52 passes through bessel:geo and
  // then wgs84:geo.
  const CalculatorSystem from_geographic{from.ellipsoid, geodesy::kGeographic};
  const CalculatorSystem to_geographic{to.ellipsoid, geodesy::kGeographic};
  if (!from.geographic()) {
    item(Message("{0} to {1}: the inverse projection on its ellipsoid, a = {2} m, b = {3} m", name_of(from),
                 name_of(from_geographic), Number(axes(from.ellipsoid).r_major), Number(axes(from.ellipsoid).r_minor)));
  }
  if (const auto shift = geodesy::ShiftVectorFor(from.ellipsoid, to.ellipsoid)) {
    item(Message("{0} to {1}: the three-parameter Molodensky shift, dX {2} m, dY {3} m, dZ {4} m, which changes the "
                 "height as well (not EPSG's transformation: name epsg:4162 and epsg:4326 for that)",
                 name_of(from_geographic), name_of(to_geographic), Number(shift->dX), Number(shift->dY),
                 Number(shift->dZ)));
  }
  if (!to.geographic()) {
    item(Message("{0} to {1}: the forward projection on its ellipsoid, a = {2} m, b = {3} m", name_of(to_geographic),
                 name_of(to), Number(axes(to.ellipsoid).r_major), Number(axes(to.ellipsoid).r_minor)));
  }
  // Reached only when both sides are geographic and there is no shift vector. A grid on either
  // side has already added a projection line.
  if (number == 0) item(Message("no change: the angles are read and written again"));
  return text;
}

}  // namespace kcoord::conversion
