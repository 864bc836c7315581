/*
 * Runs batches through ProjConversion the way a row converter does, from typed texts to shown
 * texts, and compares them with PROJ called directly, with the calculator's own functions, or with
 * both in turn. The MixedBatch fixture reads each row, converts the readable points in one call
 * and writes the outcomes back to their rows. Expected values are built from the same texts the
 * converter reads, so equality can be demanded to the last digit shown. The later tests cover rows
 * that fail while their neighbours succeed.
 */
#include "kcoord/crs/proj_conversion.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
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
  std::string x, y, z, lon, lat;
  std::string error;
  // Comparing all fields, the error included, lets one EXPECT_EQ judge a whole row or a whole
  // batch.
  friend bool operator==(const Shown&, const Shown&) = default;
};

// GoogleTest prints a mismatch through this operator, so a failure shows the texts instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << "x " << shown.x << ", y " << shown.y << ", z " << shown.z << ", lon " << shown.lon << ", lat "
             << shown.lat << ", error \"" << shown.error << "\"";
}

// Four decimals for metres and ten for degrees are the digits the output shows. Ten decimals of a
// degree are about a hundredth of a millimetre on the ground.
std::string Metres(double value) { return numtext::FormatFixed(value, 4, "."); }
std::string Degrees(double value) { return numtext::FormatFixed(value, 10, "."); }

// Exactly the double, as a cell would hold it.
std::string Exact(double value) {
  std::array<char, 32> text{};
  // Seventeen significant digits are enough for any double to be read back unchanged. The longest
  // such text, with sign, point, exponent and terminator, takes 25 characters and fits the buffer.
  std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

// A batch through one ProjConversion, as a row converter drives it: every
// row's texts read as the window reads its boxes, the points that read
// converted at once, every result shown with the window's texts.
class MixedBatch : public testing::Test {
 protected:
  struct Typed {
    std::string first, second, height;  // x and y, or lon and lat in the degree boxes
  };

  // Returns one Shown per row, in row order, whether the row converted or not. geographic_input
  // decides whether the first two texts go to the degree boxes or to x and y.
  std::vector<Shown> Convert(const System& from, const System& to, const std::vector<Typed>& rows,
                             bool geographic_input) {
    ProjConversion conversion(std::make_shared<const ConversionPlan>(database, from, to));
    const conversion::Platform platform{".", sink};
    // The result has a slot for every row from the start, while queued remembers which row each
    // converted point came from, because rows that cannot be read are left out of points.
    std::vector<Shown> shown(rows.size());
    std::vector<std::size_t> queued;
    std::vector<conversion::TypedInput> points;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      conversion::InputTexts texts{};
      texts[conversion::InputSlot(geographic_input ? box::kInputLonDegrees : box::kInputX)] = rows[i].first;
      texts[conversion::InputSlot(geographic_input ? box::kInputLatDegrees : box::kInputY)] = rows[i].second;
      texts[conversion::InputSlot(box::kInputZ)] = rows[i].height;
      conversion::TypedInput point;
      // A row that cannot be read gets its message here and never reaches the conversion.
      if (const auto failure = conversion::ReadTypedPoint(geographic_input, texts, platform, point)) {
        shown[i].error = failure->Describe();
      } else {
        queued.push_back(i);
        points.push_back(point);
      }
    }
    // The outcomes are sized before the call, one for each point, because Convert fills them in
    // place.
    std::vector<conversion::PointOutcome> outcomes(points.size());
    conversion.Convert(points, outcomes, messages);
    for (std::size_t point = 0; point < queued.size(); ++point) {
      // If row 0 of two was unreadable, queued is {1} and outcome 0 belongs to row 1.
      Shown& row = shown[queued[point]];
      // The text is empty for a converted point, and a failed one goes no further, so its
      // coordinate texts stay empty.
      row.error = outcomes[point].failure.English();
      if (!outcomes[point].converted()) continue;
      const conversion::OutputTexts texts = conversion::OutputPointTexts(outcomes[point].output, ".");
      const auto text = [&texts](PanelField field) { return texts[conversion::OutputSlot(field)]; };
      row.x = text(box::kOutputX);
      row.y = text(box::kOutputY);
      row.z = text(box::kOutputZ);
      row.lon = text(box::kOutputLon);
      row.lat = text(box::kOutputLat);
      // Overwritten by each converted row, so after a batch it holds the last one: longitude at
      // indexes 0 to 2, latitude at 3 to 5, each as degrees, minutes, seconds.
      last_dms = {text(box::kOutputLonDegrees), text(box::kOutputLonMinutes), text(box::kOutputLonSeconds),
                  text(box::kOutputLatDegrees), text(box::kOutputLatMinutes), text(box::kOutputLatSeconds)};
    }
    return shown;
  }

  // Keeps each message with the index of its point. That index counts the queued points, not the
  // rows.
  struct Messages final : conversion::PointMessages {
    void Show(std::size_t point, std::string_view message) override { shown.emplace_back(point, message); }
    std::vector<std::pair<std::size_t, std::string>> shown;
  };

  Database database;
  crs_test::ProjOracle oracle;
  test_support::RecordingSink sink;
  Messages messages;
  std::array<std::string, 6> last_dms;
};

TEST_F(MixedBatch, EpsgToEpsgShowsPROJsResultToTheDigitsShown) {
  // Three transformations: one makes plausible inputs in EPSG:5174, one is the step under test,
  // and one gives the longitude and latitude, which are shown on EPSG:4737, the base of the target
  // grid.
  const crs_test::Pj to_5174 = oracle.Between(4326, 5174);
  const crs_test::Pj step = oracle.Between(5174, 5186);
  const crs_test::Pj base = oracle.Between(5174, 4737);
  std::vector<Typed> rows;
  std::vector<Shown> expected;
  for (const crs_test::Place& place : kKoreanPlaces) {
    const PJ_COORD in = proj_trans(to_5174.get(), PJ_FWD, proj_coord(place.lon, place.lat, place.height, HUGE_VAL));
    // Millimetre texts, as survey files hold them.
    const Typed typed{Metres(in.xyz.x), Metres(in.xyz.y), Metres(in.xyz.z)};
    rows.push_back(typed);
    // The expected result starts from the rounded texts read back, not from the full doubles. The
    // converter sees only four decimals, and the lost part could change the last digits of the
    // output.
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
  // A geographic target has no grid, so x and y must be empty while height and degrees are filled.
  EXPECT_EQ(shown[0], (Shown{"", "", Metres(out.xyz.z), Degrees(out.xyz.x), Degrees(out.xyz.y), ""}));
  // The latitude's split is computed here from PROJ's own value and compared with the second half
  // of last_dms.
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
    // TmInverse returns radians and the oracle takes degrees, so the leg's result is converted
    // before it goes on.
    const geodesy::GeographicCoordinate leg =
        geodesy::TmInverse(tm_central, std::stod(rows[i].first), std::stod(rows[i].second), sink);
    const double lon = geodesy::RadiansToDegrees(leg.lon);
    const double lat = geodesy::RadiansToDegrees(leg.lat);
    // Both results start from the same Bessel degrees: EPSG:5186 supplies the grid coordinates and
    // EPSG:4737 the longitude and latitude.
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
    // The input is written with all its digits so that the converter reads the very doubles given
    // to the oracle below.
    rows.push_back({Exact(place.lon), Exact(place.lat), Exact(place.height)});
  }
  const std::vector<Shown> shown = Convert(EpsgCode{4326}, conversion::CalculatorSystem{kBessel, geodesy::kKatec}, rows, true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const crs_test::Place& place = kKoreanPlaces[i];
    const PJ_COORD step = oracle.Transform(4326, 4162, place.lon, place.lat, place.height);
    ConversionPanel window;
    // The same ellipsoid on both sides keeps the window from applying its datum shift. Index 0 is
    // the input side and index 1 the output side.
    window.cboEllips = {kBessel, kBessel};
    window.cboSystem = {geodesy::kGeographic, geodesy::kKatec};
    // PROJ's degrees go into the boxes unrounded, or the window's result could differ from the
    // batch's in the last digit.
    FieldText(window, box::kInputLonDegrees) = Exact(step.xyz.x);
    FieldText(window, box::kInputLatDegrees) = Exact(step.xyz.y);
    FieldText(window, box::kInputZ) = Exact(step.xyz.z);
    ASSERT_EQ(conversion::cmdtrans_Click(window, {".", sink}), std::nullopt);
    // Longitude and latitude are compared too, so a calculator target shows them as its own window
    // does.
    EXPECT_EQ(shown[i], (Shown{FieldText(window, box::kOutputX), FieldText(window, box::kOutputY),
                               FieldText(window, box::kOutputZ), FieldText(window, box::kOutputLon),
                               FieldText(window, box::kOutputLat), ""}));
  }
}

// Longitude 37 on the equator is exactly 90 degrees from the 127 meridian of EPSG:5186, where the
// transverse Mercator projection has no finite value. The failing point stands between two good
// ones, so the rows on both sides prove that it spoils neither.
TEST_F(MixedBatch, APointPROJTurnsIntoInfinityIsARowErrorWithoutInfText) {
  const std::vector<Shown> shown =
      Convert(EpsgCode{4326}, EpsgCode{5186}, {{"127", "37", ""}, {"37", "0", ""}, {"128", "36", ""}}, true);
  EXPECT_EQ(shown[1], (Shown{"", "", "", "", "", "PROJ cannot transform this point (Point outside of projection domain)"}));
  EXPECT_EQ(shown[0].error, "");
  EXPECT_EQ(shown[2].error, "");
  EXPECT_NE(shown[2].x, "");
}

TEST_F(MixedBatch, ABadCellEndsItsRowAtTheInputStageAndTheBatchGoesOn) {
  const std::vector<Shown> shown =
      Convert(EpsgCode{5186}, EpsgCode{4326}, {{"200000", "60000x", ""}, {"200000", "600000", ""}}, false);
  // The message names the box and quotes the text as typed, so it comes from the reading stage and
  // not from PROJ.
  EXPECT_EQ(shown[0].error, "txtco(1): \"60000x\" is not a number");
  // The point is the false origin of EPSG:5186, easting 200000 and northing 600000, so it must
  // come back as exactly 127 east and 38 north in the digits shown.
  EXPECT_EQ(shown[1].lon, Degrees(127));
  EXPECT_EQ(shown[1].lat, Degrees(38));
}

TEST_F(MixedBatch, ACalculatorEllipsoidIsItsDatumWithoutTheCalculatorsShift) {
  // bessel:geo to EPSG:4162 is no change at all: the degrees come back.
  const std::vector<Shown> shown = Convert(conversion::CalculatorSystem{kBessel, geodesy::kGeographic}, EpsgCode{4162},
                                           {{"127.5", "37.25", "10"}}, true);
  // The calculator's own shift would have moved the degrees and the height, so unchanged values
  // show that it was not applied.
  EXPECT_EQ(shown[0], (Shown{"", "", "10.0000", Degrees(127.5), Degrees(37.25), ""}));
}

// Every leg holds to the rule of every conversion: an angle beyond ±90° of
// latitude or ±540° of longitude names no place, going into PROJ or coming
// out of it.
TEST_F(MixedBatch, APointThatIsNoPositionOnTheEarthFailsOnEveryLeg) {
  const std::string beyond_north = "no position on the earth: latitude 95.0000000000\u00b0 is beyond \u00b190\u00b0";
  // Source and target are the same CRS here, and the limit still holds where there is nothing to
  // transform.
  EXPECT_EQ(Convert(EpsgCode{4326}, EpsgCode{4326}, {{"127", "95", ""}, {"127", "37", ""}}, true)[0].error,
            beyond_north);
  // One degree past the longitude limit of 540 is enough to be refused.
  EXPECT_EQ(Convert(EpsgCode{4326}, EpsgCode{4326}, {{"541", "37", ""}}, true)[0].error,
            "no position on the earth: longitude 541.0000000000\u00b0 is beyond \u00b1540\u00b0");
  // The target is a calculator grid, yet the message is the same as between two EPSG codes.
  EXPECT_EQ(Convert(EpsgCode{4326}, conversion::CalculatorSystem{geodesy::kWgs84, geodesy::kTmCentral},
                    {{"127", "95", ""}}, true)[0].error,
            beyond_north);
  // The calculator's input leg: its inverse projection of a northing far
  // beyond the pole.
  const std::vector<Shown> from_grid =
      Convert(conversion::CalculatorSystem{kBessel, geodesy::kTmCentral}, EpsgCode{4162}, {{"1e8", "500000", ""}}, false);
  // Only the opening words are compared, because the angle that follows depends on what the
  // inverse projection makes of so distant a point.
  EXPECT_THAT(from_grid[0].error, testing::StartsWith("no position on the earth: "));
  // The limits are inclusive, so latitude -90 passes.
  const std::vector<Shown> ordinary = Convert(EpsgCode{4326}, EpsgCode{4326}, {{"127", "-90", ""}}, true);
  EXPECT_EQ(ordinary[0].error, "") << "the pole itself is a place";
}

}  // namespace
}  // namespace kcoord::crs
