// The calculator's systems on WGS84, which look like official systems but are
// not: its grids, and the datum shift that reaches them from Bessel.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/messages/message.hpp"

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

/// The calculator's three-parameter Molodensky shift from Bessel to WGS84
/// against EPSG:5191, the official transformation from Korean 1985 to WGS
/// 84, at one place: a point of the central belt on Bessel, how far apart
/// the two put it on WGS 84, and the height the shift gives it (EPSG:5191
/// keeps the height). Measured with PROJ; tests/crs checks the figures.
struct ShiftMeasure {
  const char* place;  ///< English, translated where it is shown
  double easting;   ///< bessel:tm-central, m
  double northing;  ///< m
  double height;    ///< m
  double distance_m;        ///< to the centimetre
  double shifted_height_m;  ///< to the centimetre
};
inline constexpr ShiftMeasure kShiftAtSeoulCityHall{messages::ForTranslation("Seoul City Hall"), 198056.4417, 451935.2860, 38.21, 1.84, 93.46};

/// The note on a run of the calculator's shift to or from `wgs84_side`, a
/// system on WGS84: "between bessel and wgs84:geo the calculator runs its
/// own three-parameter Molodensky shift, not ...; for the official
/// transformation use epsg:4326" (the EPSG code only for a system without
/// a GridNote, whose note names the nearest code already).
std::string ShiftNoteText(CalculatorSystem wgs84_side);

}  // namespace kcoord::conversion
