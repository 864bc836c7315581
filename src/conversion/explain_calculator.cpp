#include "kcoord/conversion/explain_calculator.hpp"

#include "kcoord/geodesy/molodensky.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::conversion {
namespace {

std::string Number(double value) { return numtext::NumberText(value, "."); }

}  // namespace

std::string ExplainCalculatorConversion(CalculatorSystem from, CalculatorSystem to) {
  const auto name_of = CalculatorSystemName;
  std::string text = name_of(from) + " to " + name_of(to) + " on the calculator alone, as the window converts:\n";
  int number = 0;
  const auto item = [&](const std::string& line) { text += std::to_string(++number) + ". " + line + "\n"; };
  const auto on = [](std::int16_t ellipsoid) {
    const geodesy::Ellipsoid& axes = geodesy::EllipsoidTable::Row(ellipsoid);
    return "on its ellipsoid, a = " + Number(axes.r_major) + " m, b = " + Number(axes.r_minor) + " m";
  };
  const CalculatorSystem from_geographic{from.ellipsoid, geodesy::kGeographic};
  const CalculatorSystem to_geographic{to.ellipsoid, geodesy::kGeographic};
  if (!from.geographic()) {
    item(name_of(from) + " to " + name_of(from_geographic) + ": the inverse projection " + on(from.ellipsoid));
  }
  if (const auto shift = geodesy::ShiftVectorFor(from.ellipsoid, to.ellipsoid)) {
    item(name_of(from_geographic) + " to " + name_of(to_geographic) +
         ": the three-parameter Molodensky shift, dX " + Number(shift->dX) + " m, dY " + Number(shift->dY) +
         " m, dZ " + Number(shift->dZ) + " m, which changes the height as well (not EPSG's transformation: "
         "name epsg:4162 and epsg:4326 for that)");
  }
  if (!to.geographic()) {
    item(name_of(to_geographic) + " to " + name_of(to) + ": the forward projection " + on(to.ellipsoid));
  }
  if (number == 0) item("no change: the angles are read and written again");
  return text;
}

}  // namespace kcoord::conversion
