#include "kcoord/conversion/grid_notes.hpp"

#include <algorithm>

#include "kcoord/numtext/message_text.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::conversion {

std::optional<GridNote> FindGridNote(CalculatorSystem system) {
  const auto found = std::find_if(kGridNotes.begin(), kGridNotes.end(),
                                  [&](const GridNote& note) { return note.system == system; });
  if (found == kGridNotes.end()) return std::nullopt;
  return *found;
}

std::string GridNoteText(const GridNote& note) {
  const std::string what = "the calculator's own grid on WGS84, not an official system";
  if (note.nearest_code == 0) return what + ", and none matches it";
  return what + ": the nearest is " + "EPSG:" + std::to_string(note.nearest_code) + ", and the same point lies " +
         std::to_string(note.least_distance_m) + " to " + std::to_string(note.greatest_distance_m) +
         " m apart in the two across South Korea";
}

std::string ShiftNoteText(CalculatorSystem wgs84_side) {
  const ShiftMeasure& measure = kShiftAtSeoulCityHall;
  const std::string name = CalculatorSystemName(wgs84_side);
  const auto metres = [](double value) { return numtext::FormatFixed(value, 2, "."); };
  const int code = FindGridNote(wgs84_side) ? 0 : NearestOfficialCode(wgs84_side);
  if (code == 0) {
    return numtext::MessageText(
        "between bessel and {1} the calculator runs its own three-parameter Molodensky shift, not the official "
        "transformation EPSG:5191: at {2} the two put a point {3} m apart, and the shift takes a height of {4} m "
        "on Bessel to {5} m on WGS84, where EPSG:5191 keeps it",
        {name, measure.place, metres(measure.distance_m), metres(measure.height), metres(measure.shifted_height_m)});
  }
  return numtext::MessageText(
      "between bessel and {1} the calculator runs its own three-parameter Molodensky shift, not the official "
      "transformation EPSG:5191: at {2} the two put a point {3} m apart, and the shift takes a height of {4} m "
      "on Bessel to {5} m on WGS84, where EPSG:5191 keeps it; for the official transformation use epsg:{6}",
      {name, measure.place, metres(measure.distance_m), metres(measure.height), metres(measure.shifted_height_m),
       code});
}

}  // namespace kcoord::conversion
