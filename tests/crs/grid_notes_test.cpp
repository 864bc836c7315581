/*
 * Measures again, with PROJ and its geodesic routines, the distances quoted in the notes about the
 * calculator's own grids and its datum shift. The grid part sweeps a lattice of points through
 * TmForward and PROJ and keeps the least and greatest gap. The shift part sends one place through
 * the calculator twice, to separate projection from shift, and compares it with the official
 * route. The remaining tests fix the wording and which systems get a note at all.
 */
#include "kcoord/conversion/grid_notes.hpp"

#include <gtest/gtest.h>

#include <geodesic.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <span>

#include "kcoord/conversion/point_conversion.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"

#include "case_name.hpp"
#include "no_messages.hpp"
#include "proj_oracle.hpp"
#include "recording_sink.hpp"

namespace kcoord::crs {

using conversion::FindGridNote;
using conversion::GridNote;
using conversion::GridNoteText;
using conversion::kGridNotes;
using conversion::kNoteGrid;
using conversion::kShiftAtSeoulCityHall;
using conversion::ShiftNoteText;

void PrintTo(const GridNote& note, std::ostream* out) { *out << "near EPSG " << note.nearest_code; }

namespace {

class GridNotes : public testing::TestWithParam<GridNote> {};

// The calculator's grid of a WGS 84 point against PROJ's official CRS, over
// kNoteGrid around the belt's whole-degree meridian.
TEST_P(GridNotes, GiveTheDistancesPROJMeasures) {
  // A nearest_code of 0 stands for no official match, and then there would be no CRS to measure
  // against.
  const GridNote& note = GetParam();
  ASSERT_NE(note.nearest_code, 0);
  const crs_test::ProjOracle oracle;
  const crs_test::Pj official = oracle.Between(4326, note.nearest_code);
  const geodesy::TmParams calculator = geodesy::SetupGridTm(note.system.ellipsoid, note.system.system);
  test_support::RecordingSink sink;
  // The sweep is centred on the whole degree, so a centre that is off by seconds of arc is rounded
  // away here while the projection itself keeps it.
  const double meridian = std::round(geodesy::RadiansToDegrees(calculator.lon_center));
  // Starting from infinity and zero lets the first point set both extremes.
  double least = INFINITY;
  double greatest = 0;
  for (double lat = kNoteGrid.south; lat <= kNoteGrid.north; lat += kNoteGrid.step) {
    for (double lon = meridian - kNoteGrid.half_width; lon <= meridian + kNoteGrid.half_width; lon += kNoteGrid.step) {
      // TmForward wants longitude before latitude, in radians, while the PROJ transformation takes
      // the same pair in degrees. Both give easting as x and northing as y, so the difference is a
      // plain distance in metres.
      const geodesy::GridCoordinate grid =
          geodesy::TmForward(calculator, geodesy::DegreesToRadians(lon), geodesy::DegreesToRadians(lat), sink);
      const PJ_COORD expected = proj_trans(official.get(), PJ_FWD, proj_coord(lon, lat, 0, HUGE_VAL));
      const double distance = std::hypot(grid.x - expected.xyz.x, grid.y - expected.xyz.y);
      least = std::min(least, distance);
      greatest = std::max(greatest, distance);
    }
  }
  // The notes hold whole metres, so the measured extremes are rounded before comparing. A change
  // to the lattice or to the projection's constants can therefore require new figures in the
  // notes.
  EXPECT_EQ(note.least_distance_m, std::lround(least));
  EXPECT_EQ(note.greatest_distance_m, std::lround(greatest));
  EXPECT_TRUE(sink.messages.empty());
}

// The last entry is left out. Every entry taken must have a nearest code, or the ASSERT_NE fails,
// so a new note with a code belongs before the last one.
INSTANTIATE_TEST_SUITE_P(TmBelts, GridNotes,
                         testing::ValuesIn(kGridNotes.begin(), kGridNotes.end() - 1),
                         test_support::CaseName());

// Both forms of the text are pinned: with a code and a range of metres, and without either where
// no official system matches.
TEST(GridNotes, SayTheNearestCodeAndTheDistanceOrThatNoneMatches) {
  const std::optional<GridNote> tm_central = FindGridNote({geodesy::kWgs84, geodesy::kTmCentral});
  ASSERT_TRUE(tm_central);
  EXPECT_EQ(GridNoteText(*tm_central),
            "the calculator's own grid on WGS84, not an official system: the nearest is EPSG:5181, and the same "
            "point lies 252 to 270 m apart in the two across South Korea");
  const std::optional<GridNote> katec = FindGridNote({geodesy::kWgs84, geodesy::kKatec});
  ASSERT_TRUE(katec);
  EXPECT_EQ(GridNoteText(*katec), "the calculator's own grid on WGS84, not an official system, and none matches it");
}

// A note belongs neither to the Bessel grids nor to UTM zone 52 or plain degrees on WGS84.
TEST(GridNotes, LeaveTheOtherSystemsAlone) {
  EXPECT_FALSE(FindGridNote({geodesy::kBessel, geodesy::kTmCentral}));
  EXPECT_FALSE(FindGridNote({geodesy::kBessel, geodesy::kKatec}));
  EXPECT_FALSE(FindGridNote({geodesy::kWgs84, geodesy::kUtm52}));
  EXPECT_FALSE(FindGridNote({geodesy::kWgs84, geodesy::kGeographic}));
}

// One point through the calculator between two of its systems.
conversion::PointOutcome Calculated(conversion::CalculatorSystem from, conversion::CalculatorSystem to,
                                    const conversion::TypedInput& point) {
  // EXPECT is used further down because ASSERT cannot return from a function that yields a value.
  conversion::CalculatorConversion calculator(from, to);
  conversion::PointOutcome outcome;
  test_support::NoPointMessages silent;
  calculator.Convert(std::span(&point, 1), std::span(&outcome, 1), silent);
  EXPECT_TRUE(outcome.converted()) << outcome.failure.English();
  return outcome;
}

// The calculator's shift against the official route at the note's place:
// the calculator's inverse projection on Bessel, then EPSG:5191 as PROJ
// picks it for Korea; the distance between the two on the WGS 84 ellipsoid.
TEST(ShiftNote, GivesTheFiguresPROJMeasures) {
  const auto& measure = kShiftAtSeoulCityHall;
  const conversion::TypedInput point{measure.easting, measure.northing, measure.height};
  const conversion::CalculatorSystem central{geodesy::kBessel, geodesy::kTmCentral};
  // The same grid point is converted twice: to WGS84 degrees, which includes the shift, and to
  // Bessel degrees, which is the inverse projection alone. PROJ starts from the second, so the gap
  // between the two routes comes from the datum change only.
  const conversion::PointOutcome shifted = Calculated(central, {geodesy::kWgs84, geodesy::kGeographic}, point);
  const conversion::PointOutcome on_bessel = Calculated(central, {geodesy::kBessel, geodesy::kGeographic}, point);
  const crs_test::ProjOracle oracle;
  const PJ_COORD official =
      oracle.Transform(4162, 4326, on_bessel.output.lon_degrees, on_bessel.output.lat_degrees, measure.height);
  geod_geodesic wgs84;
  geod_init(&wgs84, 6378137, 1 / 298.257223563);
  double distance = 0;
  // geod_inverse takes latitude before longitude, in degrees, the reverse of the order used for
  // PROJ above. In the PROJ result phi is the latitude and lam the longitude.
  geod_inverse(&wgs84, shifted.output.lat_degrees, shifted.output.lon_degrees, official.lpz.phi, official.lpz.lam,
               &distance, nullptr, nullptr);
  // Distance and height are quoted to the centimetre, so both sides are compared as whole
  // centimetres: 1.84 m as 184.
  EXPECT_EQ(std::lround(distance * 100), std::lround(measure.distance_m * 100));
  EXPECT_EQ(std::lround(shifted.output.height * 100), std::lround(measure.shifted_height_m * 100));
  // The official route leaves the height as it was, which the note's text claims.
  EXPECT_NEAR(official.lpz.z, measure.height, 1e-6);
}

TEST(ShiftNote, NamesTheOfficialCodeWhereNoGridNoteDoes) {
  EXPECT_EQ(ShiftNoteText({geodesy::kWgs84, geodesy::kGeographic}),
            "between bessel and wgs84:geo the calculator runs its own three-parameter Molodensky shift, not the "
            "official transformation EPSG:5191: at Seoul City Hall the two put a point 1.84 m apart, and the shift "
            "takes a height of 38.21 m on Bessel to 93.46 m on WGS84, where EPSG:5191 keeps it; for the official "
            "transformation use epsg:4326");
  // The ending depends on the target: UTM zone 52 has an official code to recommend, whereas the
  // central belt already has a grid note naming its nearest code, so the text stops before any
  // advice.
  EXPECT_TRUE(ShiftNoteText({geodesy::kWgs84, geodesy::kUtm52}).ends_with("; for the official transformation use epsg:32652"));
  EXPECT_TRUE(ShiftNoteText({geodesy::kWgs84, geodesy::kTmCentral}).ends_with("where EPSG:5191 keeps it"));
}

}  // namespace
}  // namespace kcoord::crs
