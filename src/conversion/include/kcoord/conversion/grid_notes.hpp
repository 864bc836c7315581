// The calculator's grids on WGS84, which look like official systems but are not.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "kcoord/conversion/calculator_system.hpp"

namespace kcoord::conversion {

/// How far a calculator grid on WGS84 lies from the official CRS it
/// resembles. The TM belts here keep the 10.405" offset meridians of the
/// Korean 1985 belts, which Korea 2000's belts dropped, so the same point
/// has other coordinates in each. The distances are those between the two
/// grid coordinates of one WGS 84 point, measured with PROJ over
/// kNoteGrid (tests/crs checks them).
struct GridNote {
  CalculatorSystem system;
  int nearest_code;           ///< EPSG code; 0 when no official system matches
  int least_distance_m;       ///< rounded to whole metres
  int greatest_distance_m;
};

/// The points the distances are measured at: every kNoteGridStep degrees
/// from latitude 33 to 38.5 and from 1 degree west to 1 degree east of the
/// belt's central meridian (a belt's own span), South Korea north to south.
struct NoteGrid {
  double south = 33.0;
  double north = 38.5;
  double half_width = 1.0;
  double step = 0.25;
};
inline constexpr NoteGrid kNoteGrid{};

inline constexpr std::array<GridNote, 4> kGridNotes{{
    {{geodesy::kWgs84, geodesy::kTmWest}, 5180, 252, 270},
    {{geodesy::kWgs84, geodesy::kTmCentral}, 5181, 252, 270},
    {{geodesy::kWgs84, geodesy::kTmEast}, 5183, 252, 270},
    {{geodesy::kWgs84, geodesy::kKatec}, 0, 0, 0},
}};

/// The note on `system`, when it has one.
std::optional<GridNote> FindGridNote(CalculatorSystem system);

/// The note as a phrase: "the calculator's own grid on WGS84, not an
/// official system: the nearest is EPSG:5181, ...".
std::string GridNoteText(const GridNote& note);

}  // namespace kcoord::conversion
