// The PROJ definitions that --list prints reproduce the conversions: each
// grid projection and each datum shift run through PROJ agrees with the
// pipeline to 1 mm.
#include <proj.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "kcoord/cli/proj_definition.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "no_messages.hpp"

namespace kcoord::cli {
namespace {

// Applies to the grid x and y and to the height after a datum shift, since all three are compared
// in metres.
constexpr double kToleranceMetres = 1e-3;
// 1 mm of latitude or longitude in Korea, in degrees.
constexpr double kToleranceDegrees = 1e-8;

using geodesy::kBessel;
using geodesy::kGeographic;
using geodesy::kWgs84;

// Longitude comes first, as in the order proj_coord() takes, so Point{127, 38, 0} is 127°E, 38°N;
// swapping the fields would break the brace lists in the tests.
struct Point {
  double lon, lat, height;  // degrees, metres
};

// The pipeline on a geographic input typed as decimal degrees.
conversion::ConversionPanel Pipeline(Point point, conversion::CalculatorSystem from, conversion::CalculatorSystem to) {
  conversion::ConversionPanel panel;
  panel.cboEllips = {from.ellipsoid, to.ellipsoid};
  panel.cboSystem = {from.system, to.system};
  // The whole decimal angle goes into the degrees box alone, index 0 for longitude and 3 for
  // latitude. The boxes for minutes and seconds keep what a fresh panel holds.
  panel.txtdms[0] = numtext::NumberText(point.lon, ".");
  panel.txtdms[3] = numtext::NumberText(point.lat, ".");
  panel.txtco[2] = numtext::NumberText(point.height, ".");
  test_support::NoMessages sink;
  // The click writes its results into the panel it is given. An empty return value means that it
  // went through; EXPECT still lets the panel be returned, so the comparisons that follow also
  // report.
  EXPECT_FALSE(conversion::cmdtrans_Click(panel, {".", sink}).has_value());
  return panel;
}

double Number(const std::string& text) { return numtext::ParseNumber(text, ".").value; }

using Operation = std::unique_ptr<PJ, decltype(&proj_destroy)>;

// proj_create() gives null for a definition that it cannot read. The expectation then prints the
// definition, and the callers assert on the pointer before handing it to proj_trans().
Operation Create(const std::string& definition) {
  Operation operation(proj_create(PJ_DEFAULT_CTX, definition.c_str()), &proj_destroy);
  EXPECT_NE(operation, nullptr) << definition;
  return operation;
}

PJ_COORD Forward(PJ* operation, Point point) {
  // These operations take angles in radians. The fourth coordinate is the time, which is 0 here.
  return proj_trans(operation, PJ_FWD, proj_coord(proj_torad(point.lon), proj_torad(point.lat), point.height, 0));
}

TEST(ProjDefinition, EveryGridProjectsAsThePipelineDoes) {
  for (std::int16_t ellipsoid = 0; ellipsoid < geodesy::EllipsoidTable::kRows; ++ellipsoid) {
    for (std::int16_t system = geodesy::GridSystemTable::kFirstRow; system <= geodesy::GridSystemTable::kLastRow;
         ++system) {
      const conversion::CalculatorSystem grid{ellipsoid, system};
      SCOPED_TRACE(conversion::CalculatorSystemName(grid) + ": " + ProjDefinition(grid));
      const Operation projection = Create(ProjDefinition(grid));
      ASSERT_NE(projection, nullptr);
      // Within 1.5 degrees of the central meridian, where the series and
      // PROJ's exact projection agree to well under a millimetre.
      const double central = geodesy::GridSystemTable::Row(system).lon_center * 180 / std::numbers::pi;
      // The points lie west of, east of and on the central meridian, at different latitudes. For a
      // meridian of 127° the longitudes are 125.5, 127.4, 128.5 and 127.
      for (const Point point : {Point{central - 1.5, 33.2, 0}, Point{central + 0.4, 37.6, 0},
                                Point{central + 1.5, 38.6, 0}, Point{central, 35, 0}}) {
        // The geographic side uses the grid's own ellipsoid, so no datum shift enters and only the
        // projection is compared.
        const conversion::ConversionPanel panel = Pipeline(point, {ellipsoid, kGeographic}, grid);
        const PJ_COORD projected = Forward(projection.get(), point);
        EXPECT_NEAR(projected.xy.x, Number(panel.txtco[3]), kToleranceMetres) << point.lon << " " << point.lat;
        EXPECT_NEAR(projected.xy.y, Number(panel.txtco[4]), kToleranceMetres) << point.lon << " " << point.lat;
      }
    }
  }
}

TEST(ProjDefinition, GeographicSystemsAreLongitudeAndLatitudeOnTheirAxes) {
  // The definition spells out both axes instead of naming an ellipsoid, and the text is compared
  // exactly, digits included.
  EXPECT_EQ(ProjDefinition({kBessel, kGeographic}), "+proj=longlat +a=6377397.155 +b=6356078.96325 +no_defs");
  EXPECT_EQ(ProjDefinition({kWgs84, kGeographic}), "+proj=longlat +a=6378137 +b=6356752.3142 +no_defs");
}

TEST(ProjDatumShift, ShiftsAsThePipelineDoes) {
  // Both directions run, because each has a definition of its own and must agree with the pipeline
  // separately.
  for (const auto& [from, to] : {std::pair<std::int16_t, std::int16_t>{kBessel, kWgs84}, {kWgs84, kBessel}}) {
    SCOPED_TRACE(ProjDatumShift(from, to));
    const Operation shift = Create(ProjDatumShift(from, to));
    ASSERT_NE(shift, nullptr);
    for (const Point point : {Point{126.5, 33.3, 12.5}, Point{129.1, 37.9, 800}, Point{127, 38, 0}}) {
      const conversion::ConversionPanel panel = Pipeline(point, {from, kGeographic}, {to, kGeographic});
      const PJ_COORD shifted = Forward(shift.get(), point);
      // PROJ returns radians here, while the output boxes hold degrees, so the angles are
      // converted before they are compared.
      EXPECT_NEAR(proj_todeg(shifted.lpz.lam), Number(panel.txtLLTM[2]), kToleranceDegrees);
      EXPECT_NEAR(proj_todeg(shifted.lpz.phi), Number(panel.txtLLTM[3]), kToleranceDegrees);
      EXPECT_NEAR(shifted.lpz.z, Number(panel.txtco[5]), kToleranceMetres);
    }
  }
}

TEST(NearestEpsg, NamesNoCodeWhereNoneIsNear) {
  EXPECT_EQ(NearestEpsg({kBessel, geodesy::kKatec}), "");
  EXPECT_EQ(NearestEpsg({kWgs84, geodesy::kTmCentral}), "");
  EXPECT_TRUE(NearestEpsg({kBessel, geodesy::kTmCentral}).starts_with("EPSG:5174, "));
}

TEST(CoordinateSystemNames, ReadAndWriteTheListOrder) {
  EXPECT_EQ(conversion::ParseCalculatorSystem("bessel:geo"), (conversion::CalculatorSystem{kBessel, kGeographic}));
  EXPECT_EQ(conversion::ParseCalculatorSystem("wgs84:utm51"), (conversion::CalculatorSystem{kWgs84, geodesy::kUtm51}));
  EXPECT_EQ(conversion::ParseCalculatorSystem("bessel:katec"), (conversion::CalculatorSystem{kBessel, geodesy::kKatec}));
  // In order: no text, no colon, an empty system, an empty ellipsoid, an unknown system, an
  // unknown ellipsoid, a third part, and a blank in place of the colon.
  for (const char* bad : {"", "bessel", "bessel:", ":geo", "bessel:tm-centre", "grs80:geo",
                          "bessel:geo:x", "bessel geo"}) {
    EXPECT_FALSE(conversion::ParseCalculatorSystem(bad).has_value()) << bad;
  }
  EXPECT_EQ(conversion::CalculatorSystemName({kWgs84, geodesy::kTmEast}), "wgs84:tm-east");
}

}  // namespace
}  // namespace kcoord::cli
