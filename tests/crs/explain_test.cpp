/*
 * Checks the text ExplainConversion writes about a ConversionPlan, and when BallparkWarning has
 * something to say. The expectations are substrings, which leaves the rest of the wording free.
 * The pipeline text is asked of PROJ at run time instead of being written out here.
 */
#include "kcoord/crs/explain.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "kcoord/crs/database.hpp"

#include "korea_points.hpp"
#include "proj_oracle.hpp"

namespace kcoord::crs {
namespace {

using testing::HasSubstr;

// The pipeline PROJ's CRS-to-CRS transformation (as cs2cs --3d --area
// EPSG:1135 makes it) uses for a point in Korea.
std::string PipelineCs2csUses(const crs_test::ProjOracle& oracle, int source, int target, double x, double y) {
  // The transformation may hold several candidate operations, and PROJ picks one by the point's
  // place. One point must therefore go through it before the last used operation can be asked for.
  // The pipeline string belongs to that operation and is copied on return, before the handle is
  // released.
  const crs_test::Pj transformation = oracle.Between(source, target);
  proj_trans(transformation.get(), PJ_FWD, proj_coord(x, y, 0, HUGE_VAL));
  const crs_test::Pj used(proj_trans_get_last_used_operation(transformation.get()));
  return proj_as_proj_string(oracle.context(), used.get(), PJ_PROJ_5, nullptr);
}

class Explanation : public testing::Test {
 protected:
  // The plan is a temporary that lives until ExplainConversion has returned its string.
  std::string Explain(const System& from, const System& to) {
    return ExplainConversion(ConversionPlan(database, from, to));
  }
  Database database;
  crs_test::ProjOracle oracle;
};

TEST_F(Explanation, NamesTheCalculatorsLegAndPROJsOperationWithTheCodesOfItsParts) {
  const std::string text = Explain(conversion::CalculatorSystem{geodesy::kBessel, geodesy::kTmCentral}, EpsgCode{5186});
  EXPECT_THAT(text, HasSubstr("1. bessel:tm-central to bessel:geo by the calculator: its inverse projection"));
  EXPECT_THAT(text, HasSubstr("bessel:geo is taken as EPSG:4162 (Korean 1985)"));
  EXPECT_THAT(text, HasSubstr("2. EPSG:4162 to EPSG:5186 by PROJ"));
  // The newline closes the match, so a further code after EPSG:5102 would fail it.
  EXPECT_THAT(text, HasSubstr("EPSG code: none of its own; its parts EPSG:5189, EPSG:5102\n"));
  EXPECT_THAT(text, HasSubstr("accuracy: 1 m\n"));
  const crs_test::Place& seoul = crs_test::kKoreanPlaces[0];
  // Seoul's degrees choose the operation, and the trailing newline keeps a longer pipeline from
  // matching by its beginning.
  EXPECT_THAT(text, HasSubstr("PROJ pipeline: " + PipelineCs2csUses(oracle, 4162, 5186, seoul.lon, seoul.lat) + "\n"));
  EXPECT_THAT(text, HasSubstr("lon and lat are on EPSG:4737 (Korea 2000)"));
  // The operation has a stated accuracy of 1 m, so there is nothing to warn of.
  EXPECT_FALSE(BallparkWarning(ConversionPlan(database, conversion::CalculatorSystem{geodesy::kBessel, geodesy::kTmCentral},
                                              EpsgCode{5186})));
}

TEST_F(Explanation, GivesTheCodeOfASingleTransformation) {
  const std::string text = Explain(EpsgCode{4326}, conversion::CalculatorSystem{geodesy::kBessel, geodesy::kKatec});
  EXPECT_THAT(text, HasSubstr("1. EPSG:4326 to EPSG:4162 by PROJ"));
  // EPSG:5191 is defined from EPSG:4162 to EPSG:4326. This step runs the other way, hence
  // "(inverse)".
  EXPECT_THAT(text, HasSubstr("EPSG code: EPSG:5191 (inverse)\n"));
  EXPECT_THAT(text, HasSubstr("2. EPSG:4162 (Korean 1985) taken as bessel:geo, to bessel:katec by the calculator"));
  EXPECT_THAT(text, HasSubstr("with no datum shift"));
}

TEST_F(Explanation, CallsAConversionOnOneDatumExact) {
  const std::string text = Explain(EpsgCode{5186}, EpsgCode{4737});
  // Both ends are on Korea 2000, so the only work is undoing the projection EPSG:5102.
  EXPECT_THAT(text, HasSubstr("EPSG code: EPSG:5102 (inverse)\n"));
  EXPECT_THAT(text, HasSubstr("accuracy: exact, no change of datum\n"));
}

TEST_F(Explanation, FlagsABallparkOperation) {
  // No transformation to the unnamed GRS 1980 datum exists anywhere.
  const ConversionPlan plan(database, EpsgCode{4162}, EpsgCode{4019});
  EXPECT_THAT(ExplainConversion(plan), HasSubstr("accuracy: unknown: a ballpark operation"));
  // The warning must name both codes and stay on one line.
  const std::optional<std::string> warning = BallparkWarning(plan);
  ASSERT_TRUE(warning);
  EXPECT_THAT(*warning, HasSubstr("PROJ knows no transformation from EPSG:4162 to EPSG:4019"));
  EXPECT_EQ(warning->find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kcoord::crs
