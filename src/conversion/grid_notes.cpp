#include "kcoord/conversion/grid_notes.hpp"

#include <algorithm>

#include "kcoord/messages/message.hpp"

namespace kcoord::conversion {

std::optional<GridNote> FindGridNote(CalculatorSystem system) {
  const auto found = std::find_if(kGridNotes.begin(), kGridNotes.end(),
                                  [&](const GridNote& note) { return note.system == system; });
  if (found == kGridNotes.end()) return std::nullopt;
  return *found;
}

std::string GridNoteText(const GridNote& note) {
  if (note.nearest_code == 0) {
    return messages::Message("the calculator's own grid on WGS84, not an official system, and none matches it");
  }
  return messages::Message(
      "the calculator's own grid on WGS84, not an official system: the nearest is EPSG:{0}, and the same point lies "
      "{1} to {2} m apart in the two across South Korea",
      note.nearest_code, note.least_distance_m, note.greatest_distance_m);
}

}  // namespace kcoord::conversion
