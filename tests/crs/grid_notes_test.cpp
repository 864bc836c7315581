#include "kcoord/conversion/grid_notes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"

#include "case_name.hpp"
#include "proj_oracle.hpp"
#include "recording_sink.hpp"

namespace kcoord::crs {

using conversion::FindGridNote;
using conversion::GridNote;
using conversion::GridNoteText;
using conversion::kGridNotes;
using conversion::kNoteGrid;

void PrintTo(const GridNote& note, std::ostream* out) { *out << "near EPSG " << note.nearest_code; }

namespace {

class GridNotes : public testing::TestWithParam<GridNote> {};

// The calculator's grid of a WGS 84 point against PROJ's official CRS, over
// kNoteGrid around the belt's whole-degree meridian.
TEST_P(GridNotes, GiveTheDistancesPROJMeasures) {
  const GridNote& note = GetParam();
  ASSERT_NE(note.nearest_code, 0);
  const crs_test::ProjOracle oracle;
  const crs_test::Pj official = oracle.Between(4326, note.nearest_code);
  const geodesy::TmParams calculator = geodesy::SetupGridTm(note.system.ellipsoid, note.system.system);
  test_support::RecordingSink sink;
  const double meridian = std::round(geodesy::RadiansToDegrees(calculator.lon_center));
  double least = INFINITY;
  double greatest = 0;
  for (double lat = kNoteGrid.south; lat <= kNoteGrid.north; lat += kNoteGrid.step) {
    for (double lon = meridian - kNoteGrid.half_width; lon <= meridian + kNoteGrid.half_width; lon += kNoteGrid.step) {
      const geodesy::GridCoordinate grid =
          geodesy::TmForward(calculator, geodesy::DegreesToRadians(lon), geodesy::DegreesToRadians(lat), sink);
      const PJ_COORD expected = proj_trans(official.get(), PJ_FWD, proj_coord(lon, lat, 0, HUGE_VAL));
      const double distance = std::hypot(grid.x - expected.xyz.x, grid.y - expected.xyz.y);
      least = std::min(least, distance);
      greatest = std::max(greatest, distance);
    }
  }
  EXPECT_EQ(note.least_distance_m, std::lround(least));
  EXPECT_EQ(note.greatest_distance_m, std::lround(greatest));
  EXPECT_TRUE(sink.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(TmBelts, GridNotes,
                         testing::ValuesIn(kGridNotes.begin(), kGridNotes.end() - 1),
                         test_support::CaseName());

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

TEST(GridNotes, LeaveTheOtherSystemsAlone) {
  EXPECT_FALSE(FindGridNote({geodesy::kBessel, geodesy::kTmCentral}));
  EXPECT_FALSE(FindGridNote({geodesy::kBessel, geodesy::kKatec}));
  EXPECT_FALSE(FindGridNote({geodesy::kWgs84, geodesy::kUtm52}));
  EXPECT_FALSE(FindGridNote({geodesy::kWgs84, geodesy::kGeographic}));
}

}  // namespace
}  // namespace kcoord::crs
