/*
 * Finds the note kept for a calculator system and words it as a sentence fragment with no closing
 * full stop.
 */
#include "kcoord/crs/grid_notes.hpp"

#include <algorithm>

namespace crs {

std::optional<GridNote> FindGridNote(CalculatorSystem system) {
  const auto found = std::find_if(kGridNotes.begin(), kGridNotes.end(),
                                  [&](const GridNote& note) { return note.system == system; });
  // A system without a note is an ordinary outcome, so it gives an empty optional.
  if (found == kGridNotes.end()) return std::nullopt;
  return *found;
}

std::string GridNoteText(const GridNote& note, std::string_view name) {
  const std::string system(name);
  // Code 0 means no nearest system, so this returns before EpsgName and the distances are used.
  if (note.nearest_code == 0) {
    return system + " is the calculator's own grid on WGS84, and no official system matches it";
  }
  return system + " is the calculator's own grid on WGS84, no official system: the nearest is " +
         EpsgName(note.nearest_code) + ", and the same point lies " + std::to_string(note.least_distance_m) + " to " +
         std::to_string(note.greatest_distance_m) + " m apart in the two across South Korea";
}

}  // namespace crs
