/*
 * Words the notes that set the calculator's WGS84 grids and its datum shift apart from the
 * official systems. FindGridNote searches the fixed table, GridNoteText phrases one entry, and
 * ShiftNoteText uses the same search to decide whether to name an EPSG code.
 */
#include "kcoord/conversion/grid_notes.hpp"

#include <algorithm>

#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::conversion {

std::optional<GridNote> FindGridNote(CalculatorSystem system) {
  // Compares ellipsoid and system together, so bessel:tm-central finds nothing although
  // wgs84:tm-central has a note.
  const auto found = std::find_if(kGridNotes.begin(), kGridNotes.end(),
                                  [&](const GridNote& note) { return note.system == system; });
  if (found == kGridNotes.end()) return std::nullopt;
  return *found;
}

std::string GridNoteText(const GridNote& note) {
  // An entry with code 0 has no distances either, so its phrase leaves them out instead of
  // reporting 0 to 0 m.
  if (note.nearest_code == 0) {
    return messages::Message("the calculator's own grid on WGS84, not an official system, and none matches it");
  }
  return messages::Message(
      "the calculator's own grid on WGS84, not an official system: the nearest is EPSG:{0}, and the same point lies "
      "{1} to {2} m apart in the two across South Korea",
      note.nearest_code, note.least_distance_m, note.greatest_distance_m);
}

std::string ShiftNoteText(CalculatorSystem wgs84_side) {
  const ShiftMeasure& measure = kShiftAtSeoulCityHall;
  const std::string name = CalculatorSystemName(wgs84_side);
  const auto metres = [](double value) { return numtext::FormatFixed(value, 2, "."); };
  // A system with a grid note gets 0 here, even if the code table has an entry for it:
  // wgs84:tm-central ends without a code, while wgs84:geo gives 4326 and wgs84:utm52 gives 32652.
  // The argument has to be the WGS84 side, because a Bessel system would bring in a code of the
  // other datum.
  const int code = FindGridNote(wgs84_side) ? 0 : NearestOfficialCode(wgs84_side);
  if (code == 0) {
    return messages::Message(
        "between bessel and {0} the calculator runs its own three-parameter Molodensky shift, not the official "
        "transformation EPSG:5191: at {1} the two put a point {2} m apart, and the shift takes a height of {3} m "
        "on Bessel to {4} m on WGS84, where EPSG:5191 keeps it",
        name, messages::Translated(measure.place), metres(measure.distance_m), metres(measure.height),
        metres(measure.shifted_height_m));
  }
  return messages::Message(
      "between bessel and {0} the calculator runs its own three-parameter Molodensky shift, not the official "
      "transformation EPSG:5191: at {1} the two put a point {2} m apart, and the shift takes a height of {3} m "
      "on Bessel to {4} m on WGS84, where EPSG:5191 keeps it; for the official transformation use epsg:{5}",
      name, messages::Translated(measure.place), metres(measure.distance_m), metres(measure.height),
      metres(measure.shifted_height_m), code);
}

}  // namespace kcoord::conversion
