/*
 * Tests the batch converter end to end by comparing the texts it leaves in a panel's boxes with
 * expected texts worked out separately. The fixture types each row into one shared panel, queues
 * it, transforms the whole batch once and reads the boxes back after each point is written.
 * Expected values come from direct PROJ calls, from the calculator's own projection code, or from
 * both chained where a conversion crosses between the two. Comparison is on formatted text, so
 * expected numbers must go through the same fixed-decimal formatting as the boxes.
 */
#include "kcoord/crs/batch_converter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "kcoord/crs/database.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"

#include "korea_points.hpp"
#include "proj_oracle.hpp"
#include "recording_sink.hpp"

namespace kcoord::crs {
namespace {

namespace box = conversion::box;
using conversion::ConversionPanel;
using conversion::PanelField;
using crs_test::kKoreanPlaces;
using geodesy::kBessel;

// The texts a row shows, in the order of the panel's output boxes.
struct Shown {
  // Empty text means the box shows nothing, which differs from a zero such as "0.0000". Here error
  // is empty for a row that converted.
  std::string x, y, z, lon, lat;
  std::string error;
  friend bool operator==(const Shown&, const Shown&) = default;
};

// GoogleTest picks this up to print a mismatch, so a failed comparison names every box instead of
// dumping raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << "x " << shown.x << ", y " << shown.y << ", z " << shown.z << ", lon " << shown.lon << ", lat "
             << shown.lat << ", error \"" << shown.error << "\"";
}

// Four decimals for lengths and ten for angles must match what the output boxes show, since
// results are compared as strings: 10 becomes "10.0000". Ten decimals of a degree is about 0.01 mm
// on the ground.
std::string Metres(double value) { return numtext::FormatFixed(value, 4, "."); }
std::string Degrees(double value) { return numtext::FormatFixed(value, 10, "."); }

// Exactly the double, as a cell would hold it.
std::string Exact(double value) {
  // Seventeen significant digits are enough for any finite double to read back unchanged. The
  // longest such text has 24 characters plus the terminator, so 32 bytes hold it.
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

// A batch through one BatchConverter and one panel, as a row converter
// drives it: every point typed and added, one Transform, every result
// written.
class MixedBatch : public testing::Test {
 protected:
  struct Typed {
    std::string first, second, height;  // x and y, or lon and lat in the degree boxes
  };

  // Returns one entry per input row, in input order, whether or not the row was accepted. With
  // geographic_input the first two texts go into the degree boxes as decimal degrees; otherwise
  // they go into the x and y boxes.
  std::vector<Shown> Convert(const System& from, const System& to, const std::vector<Typed>& rows,
                             bool geographic_input) {
    const ConversionPlan plan(database, from, to);
    BatchConverter converter(plan);
    ConversionPanel panel;
    const conversion::Platform platform{".", sink};
    std::vector<Shown> shown(rows.size());
    // Maps a point's number in the batch to its row. A row refused by Add takes no point number,
    // so the two drift apart: if row 0 is refused and row 1 accepted, queued is {1} and point 0
    // belongs to shown[1].
    std::vector<std::size_t> queued;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The panel is reused, so both kinds of input box are emptied before typing; otherwise an
      // earlier row's text could be read as part of this one. The height box needs no clearing
      // because it is overwritten for each row.
      panel.txtco[0] = panel.txtco[1] = "";
      panel.txtdms = {};
      FieldText(panel, geographic_input ? box::kInputLonDegrees : box::kInputX) = rows[i].first;
      FieldText(panel, geographic_input ? box::kInputLatDegrees : box::kInputY) = rows[i].second;
      FieldText(panel, box::kInputZ) = rows[i].height;
      if (const auto failure = converter.Add(panel, platform)) {
        shown[i].error = failure->Describe();
      } else {
        queued.push_back(i);
      }
    }
    // Runs once, after the last Add and before the first Write, so the rows are converted
    // together.
    converter.Transform();
    for (std::size_t point = 0; point < queued.size(); ++point) {
      Shown& row = shown[queued[point]];
      // Each Write reuses the same output boxes, so they have to be copied out before the next
      // point is written.
      row.error = converter.Write(point, panel, platform);
      row.x = FieldText(panel, box::kOutputX);
      row.y = FieldText(panel, box::kOutputY);
      row.z = FieldText(panel, box::kOutputZ);
      row.lon = FieldText(panel, box::kOutputLon);
      row.lat = FieldText(panel, box::kOutputLat);
      last_dms = {FieldText(panel, box::kOutputLonDegrees), FieldText(panel, box::kOutputLonMinutes),
                  FieldText(panel, box::kOutputLonSeconds), FieldText(panel, box::kOutputLatDegrees),
                  FieldText(panel, box::kOutputLatMinutes), FieldText(panel, box::kOutputLatSeconds)};
    }
    return shown;
  }

  Database database;
  crs_test::ProjOracle oracle;
  test_support::RecordingSink sink;
  // Split angle of the last point written: longitude degrees, minutes and seconds at 0 to 2,
  // latitude at 3 to 5. Later points overwrite it, so it suits single-row batches.
  std::array<std::string, 6> last_dms;
};

TEST_F(MixedBatch, EpsgToEpsgShowsPROJsResultToTheDigitsShown) {
  const crs_test::Pj to_5174 = oracle.Between(4326, 5174);
  const crs_test::Pj step = oracle.Between(5174, 5186);
  // The longitude and latitude boxes are expected on the target's own base system, Korea 2000
  // (EPSG:4737), not on the source's datum.
  const crs_test::Pj base = oracle.Between(5174, 4737);
  std::vector<Typed> rows;
  std::vector<Shown> expected;
  for (const crs_test::Place& place : kKoreanPlaces) {
    const PJ_COORD in = proj_trans(to_5174.get(), PJ_FWD, proj_coord(place.lon, place.lat, place.height, HUGE_VAL));
    // Millimetre texts, as survey files hold them.
    const Typed typed{Metres(in.xyz.x), Metres(in.xyz.y), Metres(in.xyz.z)};
    rows.push_back(typed);
    // The oracle starts from the rounded text, not from the unrounded projection result, because
    // the text is all the converter gets to see.
    const PJ_COORD typed_in =
        proj_coord(std::stod(typed.first), std::stod(typed.second), std::stod(typed.height), HUGE_VAL);
    const PJ_COORD out = proj_trans(step.get(), PJ_FWD, typed_in);
    const PJ_COORD geographic = proj_trans(base.get(), PJ_FWD, typed_in);
    expected.push_back({Metres(out.xyz.x), Metres(out.xyz.y), Metres(out.xyz.z), Degrees(geographic.xyz.x),
                        Degrees(geographic.xyz.y), ""});
  }
  EXPECT_EQ(Convert(EpsgCode{5174}, EpsgCode{5186}, rows, false), expected);
}

TEST_F(MixedBatch, AGeographicEpsgOutputShowsNoGridAndTheAngleSplit) {
  const std::vector<Shown> shown =
      Convert(EpsgCode{5179}, EpsgCode{4326}, {{"953841.0644", "1952035.6113", "7"}}, false);
  const PJ_COORD out = oracle.Transform(5179, 4326, 953841.0644, 1952035.6113, 7);
  EXPECT_EQ(shown[0], (Shown{"", "", Metres(out.xyz.z), Degrees(out.xyz.x), Degrees(out.xyz.y), ""}));
  const numtext::SplitAngle lat = numtext::SplitDms(out.xyz.y, ".");
  EXPECT_EQ(last_dms[3], numtext::NumberText(lat.degrees, "."));
  EXPECT_EQ(last_dms[4], std::to_string(lat.minutes));
  EXPECT_EQ(last_dms[5], lat.seconds_text);
}

// The calculator's inverse projection, then PROJ's Korean 1985 to Korea
// 2000 step.
TEST_F(MixedBatch, CalculatorGridToEpsgIsTheCalculatorsLegThenPROJsStep) {
  const std::vector<Typed> rows{{"198056.4417", "551963.1170", "20"}, {"150000", "450000", "0"}};
  const std::vector<Shown> shown = Convert(conversion::CalculatorSystem{kBessel, geodesy::kTmCentral}, EpsgCode{5186}, rows, false);
  const geodesy::TmParams tm_central = geodesy::SetupGridTm(kBessel, geodesy::kTmCentral);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const geodesy::GeographicCoordinate leg =
        geodesy::TmInverse(tm_central, std::stod(rows[i].first), std::stod(rows[i].second), sink);
    const double lon = geodesy::RadiansToDegrees(leg.lon);
    const double lat = geodesy::RadiansToDegrees(leg.lat);
    // The inverse projection returns radians on the Bessel ellipsoid, so the oracle continues in
    // degrees from Korean 1985 (EPSG:4162). The leg's result is passed on as full doubles;
    // rounding it to text in between could change the last digits shown.
    const PJ_COORD out = oracle.Transform(4162, 5186, lon, lat, std::stod(rows[i].height));
    const PJ_COORD geographic = oracle.Transform(4162, 4737, lon, lat, std::stod(rows[i].height));
    EXPECT_EQ(shown[i], (Shown{Metres(out.xyz.x), Metres(out.xyz.y), Metres(out.xyz.z), Degrees(geographic.xyz.x),
                               Degrees(geographic.xyz.y), ""}));
  }
}

// PROJ's WGS 84 to Korean 1985 step (EPSG:5191 inverted), then the
// calculator's KATEC on Bessel 1841 as the window computes it from those
// degrees, with no datum shift.
TEST_F(MixedBatch, EpsgToACalculatorGridIsPROJsStepThenTheCalculatorsLeg) {
  std::vector<Typed> rows;
  for (const crs_test::Place& place : kKoreanPlaces) {
    // Typed at full precision so that the converter parses the same doubles the oracle is given
    // below.
    rows.push_back({Exact(place.lon), Exact(place.lat), Exact(place.height)});
  }
  const std::vector<Shown> shown = Convert(EpsgCode{4326}, conversion::CalculatorSystem{kBessel, geodesy::kKatec}, rows, true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const crs_test::Place& place = kKoreanPlaces[i];
    const PJ_COORD step = oracle.Transform(4326, 4162, place.lon, place.lat, place.height);
    ConversionPanel window;
    // The same ellipsoid on the input and output side keeps the window from adding a datum shift;
    // PROJ has already done that step.
    window.cboEllips = {kBessel, kBessel};
    window.cboSystem = {geodesy::kGeographic, geodesy::kKatec};
    FieldText(window, box::kInputLonDegrees) = Exact(step.xyz.x);
    FieldText(window, box::kInputLatDegrees) = Exact(step.xyz.y);
    FieldText(window, box::kInputZ) = Exact(step.xyz.z);
    // Stops the test on failure, as the boxes would then hold no result worth comparing.
    ASSERT_EQ(conversion::cmdtrans_Click(window, {".", sink}), std::nullopt);
    EXPECT_EQ(shown[i], (Shown{FieldText(window, box::kOutputX), FieldText(window, box::kOutputY),
                               FieldText(window, box::kOutputZ), FieldText(window, box::kOutputLon),
                               FieldText(window, box::kOutputLat), ""}));
  }
}

// The middle point lies on the equator at 37 degrees east, 90 degrees from the projection's
// central meridian of 127, where transverse Mercator has no finite result. Its blank boxes also
// show that Write clears what row 0 left in the shared panel, and the row after it must still
// convert. The empty heights are accepted.
TEST_F(MixedBatch, APointPROJTurnsIntoInfinityIsARowErrorWithoutInfText) {
  const std::vector<Shown> shown =
      Convert(EpsgCode{4326}, EpsgCode{5186}, {{"127", "37", ""}, {"37", "0", ""}, {"128", "36", ""}}, true);
  EXPECT_EQ(shown[1], (Shown{"", "", "", "", "", "PROJ cannot transform this point (Point outside of projection domain)"}));
  EXPECT_EQ(shown[0].error, "");
  EXPECT_EQ(shown[2].error, "");
  EXPECT_NE(shown[2].x, "");
}

// The refused row is never queued, so the good row is point 0 yet must land in shown[1]. Its
// input, 200000 and 600000, is the false origin of EPSG:5186, which gives exactly 127 and 38
// degrees. The index in the message counts from zero, so txtco(1) is the y box.
TEST_F(MixedBatch, ABadCellEndsItsRowAtTheInputStageAndTheBatchGoesOn) {
  const std::vector<Shown> shown =
      Convert(EpsgCode{5186}, EpsgCode{4326}, {{"200000", "60000x", ""}, {"200000", "600000", ""}}, false);
  EXPECT_EQ(shown[0].error, "txtco(1): \"60000x\" is not a number");
  EXPECT_EQ(shown[1].lon, Degrees(127));
  EXPECT_EQ(shown[1].lat, Degrees(38));
}

TEST_F(MixedBatch, ACalculatorEllipsoidIsItsDatumWithoutTheCalculatorsShift) {
  // bessel:geo to EPSG:4162 is no change at all: the degrees come back.
  const std::vector<Shown> shown = Convert(conversion::CalculatorSystem{kBessel, geodesy::kGeographic}, EpsgCode{4162},
                                           {{"127.5", "37.25", "10"}}, true);
  // Both sides are geographic, so x and y stay blank. A datum shift applied on the way would show
  // up in the ten decimals compared here.
  EXPECT_EQ(shown[0], (Shown{"", "", "10.0000", Degrees(127.5), Degrees(37.25), ""}));
}

}  // namespace
}  // namespace kcoord::crs
