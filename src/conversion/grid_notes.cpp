#include "kcoord/conversion/grid_notes.hpp"

#include <algorithm>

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

}  // namespace kcoord::conversion
