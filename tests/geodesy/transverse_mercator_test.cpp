/*
 * Tests the transverse Mercator projection in the order its data flows: SetupTm or SetupGridTm
 * derives a TmParams from axes and grid constants, and TmForward and TmInverse then use it to
 * convert points. Expected values are published constants, worked examples and round trips. Each
 * projection call also takes a sink, which separates two kinds of trouble: a message in the sink
 * accompanies a result that is still returned, while ArithmeticFault ends the computation.
 */
#include "kcoord/geodesy/transverse_mercator.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/constants.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/numtext/number_text.hpp"

#include "case_name.hpp"
#include "recording_sink.hpp"

namespace kcoord::geodesy {
namespace {

using test_support::RecordingSink;

using geodesy::kBessel;
using geodesy::kWgs84;
using geodesy::kTmCentral;
using geodesy::kKatec;
using geodesy::kUtm52;

// Four decimals make the comparison one of text, to a tenth of a millimetre.
std::string Metres(double value) { return numtext::FormatFixed(value, 4, "."); }

// The allowed error scales with the expected value, so an expected value of zero would demand
// exact equality.
void ExpectRelative(double actual, double expected, double tolerance) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance);
}

struct DerivedConstants {
  int ellipsoid;
  double es, esp, e0, e1, e2, e3, ml0;
};

void PrintTo(const DerivedConstants& c, std::ostream* os) { *os << "ellipsoid " << c.ellipsoid; }

class SetupTmDerivation : public testing::TestWithParam<DerivedConstants> {};

// The literals carry twelve significant digits, and 1e-11 leaves room for their rounding. The
// meridian distance ml0 is a length and is compared to four decimals instead. Both ellipsoids must
// leave ind false, as it marks a figure treated as a sphere.
TEST_P(SetupTmDerivation, MatchesThePublishedConstantsToTwelveDigits) {
  const DerivedConstants& c = GetParam();
  const TmParams p = SetupGridTm(c.ellipsoid, kTmCentral);
  ExpectRelative(p.es, c.es, 1e-11);
  ExpectRelative(p.esp, c.esp, 1e-11);
  ExpectRelative(p.e0, c.e0, 1e-11);
  ExpectRelative(p.e1, c.e1, 1e-11);
  ExpectRelative(p.e2, c.e2, 1e-11);
  ExpectRelative(p.e3, c.e3, 1e-11);
  EXPECT_EQ(Metres(p.ml0), numtext::FormatFixed(c.ml0, 4, "."));
  EXPECT_EQ(p.e, std::sqrt(p.es));
  EXPECT_FALSE(p.ind);
}

INSTANTIATE_TEST_SUITE_P(
    BothEllipsoids, SetupTmDerivation,
    testing::Values(DerivedConstants{kBessel, 0.00667437209684, 0.00671921866239, 0.998329313017,
                                     0.00250707890637, 2.62325604745e-6, 3.38749043687e-9, 4207077.7083},
                    DerivedConstants{kWgs84, 0.00669438000426, 0.00673949675659, 0.998324298449,
                                     0.00251460706583, 2.63904660550e-6, 3.41804610822e-9, 4207498.0192}),
    test_support::CaseName());

// SetupTm takes the false easting before the false northing. Both are plain doubles, so the
// compiler cannot catch an exchange; the unequal values here do.
TEST(SetupTm, StoresTheFalseEastingAndNorthingInTheirOwnFields) {
  const TmParams p = SetupTm(6377397.155, 6356078.96325, 0.9999, 2.23402144255274, 0.663225115757845,
                             400000, 600000);
  EXPECT_EQ(p.false_easting, 400000);
  EXPECT_EQ(p.false_northing, 600000);
  EXPECT_EQ(p.scale_factor, 0.9999);
}

TEST(SetupTm, EquatorialOriginHasZeroMeridianDistance) {
  EXPECT_EQ(SetupGridTm(kWgs84, kUtm52).ml0, 0.0);
}

// The two probes bracket 0.00001 closely from either side.
TEST(SetupTm, SphereIndicatorIsSetStrictlyBelowTheLimit) {
  const double a = 6371000;
  // The minor axis is chosen so that 1 - (b / a)^2 gives back the wanted es, since SetupTm accepts
  // axes and not es itself.
  const auto ind_for_es = [&](double es) { return SetupTm(a, a * std::sqrt(1 - es), 1, 0, 0, 0, 0).ind; };
  EXPECT_TRUE(ind_for_es(0.0000099));
  EXPECT_FALSE(ind_for_es(0.0000101));

  // Equal axes make es exactly zero, which reduces every series coefficient to an exact 0 or 1.
  const TmParams sphere = SetupTm(a, a, 1, 0, 0, 0, 0);
  EXPECT_EQ(sphere.es, 0.0);
  EXPECT_EQ(sphere.esp, 0.0);
  EXPECT_EQ(sphere.e0, 1.0);
  EXPECT_EQ(sphere.e1, 0.0);
  EXPECT_EQ(sphere.e2, 0.0);
  EXPECT_EQ(sphere.e3, 0.0);
  EXPECT_TRUE(sphere.ind);
}

// The tolerance allows only a few rounding errors. For this s, the last polynomial gives about
// 3.387e-9, matching e3 of the Bessel case above.
TEST(MeridianCoefficients, NestedFormsEqualTheirPolynomials) {
  const double s = 0.00667437209684;
  ExpectRelative(MeridianCoef0(s), 1 - s / 4 - 3 * s * s / 64 - 5 * s * s * s / 256, 1e-15);
  ExpectRelative(MeridianCoef1(s), 3 * s / 8 + 3 * s * s / 32 + 45 * s * s * s / 1024, 1e-15);
  ExpectRelative(MeridianCoef2(s), 15 * s * s / 256 + 45 * s * s * s / 1024, 1e-15);
  ExpectRelative(MeridianCoef3(s), 35 * s * s * s / 3072, 1e-15);
}

// The expected x and y are texts as Metres writes them. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct ForwardCase {
  const char* name;
  int ellipsoid;
  int grid_row;
  double lon;
  double lat;
  const char* x;
  const char* y;
};

void PrintTo(const ForwardCase& c, std::ostream* os) { *os << c.name; }

class TmForwardWorkedExamples : public testing::TestWithParam<ForwardCase> {};

TEST_P(TmForwardWorkedExamples, GiveTheFiguresToFourDecimals) {
  const ForwardCase& c = GetParam();
  RecordingSink sink;
  const GridCoordinate g = TmForward(SetupGridTm(c.ellipsoid, c.grid_row), c.lon, c.lat, sink);
  EXPECT_EQ(Metres(g.x), c.x);
  EXPECT_EQ(Metres(g.y), c.y);
  EXPECT_TRUE(sink.messages.empty());
}

// The first two points sit on their grid's origin and must return the false easting and northing
// unchanged. The third lies 10.405 seconds west of its central meridian and half a degree south of
// its origin, so x falls about 255.5 below 200000 and y stays under 500000.
INSTANTIATE_TEST_SUITE_P(
    Points, TmForwardWorkedExamples,
    testing::Values(
        ForwardCase{"KatecOrigin", kBessel, kKatec, 2.23402144255274, 0.663225115757845, "400000.0000",
                    "600000.0000"},
        ForwardCase{"Utm52OnTheEquator", kWgs84, kUtm52, 2.25147473507269, 0, "500000.0000", "0.0000"},
        ForwardCase{"TmCentral127E37Point5N", kBessel, kTmCentral, 2.2165681500327965, 0.6544984694978729,
                    "199744.4565", "444510.0728"},
        // A closed-form projection gives 3984064.0304 for y: the series value is required.
        ForwardCase{"Utm52At129Point5E36N", kWgs84, kUtm52, 2.2602013813326547, 0.628318530717958,
                    "545063.9896", "3984064.0306"}),
    [](const testing::TestParamInfo<ForwardCase>& param_info) { return std::string(param_info.param.name); });

// With x equal to the false easting the longitude offset is zero, so the longitude must match
// exactly. The latitude comes out of an iteration and gets a small tolerance.
TEST(TmInverse, CentralMeridianPointReturnsTheOrigin) {
  RecordingSink sink;
  const GeographicCoordinate g = TmInverse(SetupGridTm(kBessel, kTmCentral), 200000, 500000, sink);
  EXPECT_EQ(g.lon, GridSystemTable::Row(kTmCentral).lon_center);
  EXPECT_NEAR(g.lat, GridSystemTable::Row(kTmCentral).lat_origin, 1e-13);
}

// The point lies 50 km west and 50 km south of the grid's false origin. The tolerance of 5e-15
// radians is far below a micrometre on the ground.
TEST(TmInverse, WorkedExample) {
  RecordingSink sink;
  const GeographicCoordinate g = TmInverse(SetupGridTm(kBessel, kTmCentral), 150000, 450000, sink);
  EXPECT_NEAR(g.lon, 2.20674218315579, 5e-15);
  EXPECT_NEAR(g.lat, 0.655338213094773, 5e-15);
  EXPECT_TRUE(sink.messages.empty());
}

// Covers 2 ellipsoids, 6 grid rows, 3 longitude offsets and 3 latitudes, 108 points in all. An
// error of 2e-13 radians is about 1.3 micrometres on the ground. The one sink is shared by all
// points, so a single convergence message anywhere fails the final check.
TEST(TmInverse, UndoesTheForwardProjectionNearTheCentralMeridian) {
  RecordingSink sink;
  for (const int ellipsoid : {kBessel, kWgs84}) {
    for (int row = GridSystemTable::kFirstRow; row <= GridSystemTable::kLastRow; ++row) {
      const TmParams p = SetupGridTm(ellipsoid, row);
      for (const double dlon : {-0.02, 0.0, 0.015}) {
        for (const double lat : {0.58, 0.66, 0.73}) {
          SCOPED_TRACE(testing::Message() << "ellipsoid " << ellipsoid << " row " << row << " dlon " << dlon);
          const GridCoordinate g = TmForward(p, p.lon_center + dlon, lat, sink);
          const GeographicCoordinate back = TmInverse(p, g.x, g.y, sink);
          EXPECT_NEAR(back.lon, p.lon_center + dlon, 2e-13);
          EXPECT_NEAR(back.lat, lat, 2e-13);
        }
      }
    }
  }
  EXPECT_TRUE(sink.messages.empty());
}

// A northing of 6500000 is 6000000 past the false northing. Added to ml0, about 4207078, it gives
// a meridian distance of 10207078, beyond the Bessel quarter meridian of about 10000856. The
// southern case reaches about -10792922. Both results must be exact, which a clamped value can
// satisfy and an iterated one need not.
TEST(TmInverse, FootpointBeyondAPoleGivesThePoleOnTheCentralMeridian) {
  RecordingSink sink;
  const TmParams p = SetupGridTm(kBessel, kTmCentral);
  const GeographicCoordinate north = TmInverse(p, 200000, 6500000, sink);
  EXPECT_EQ(north.lat, kPi / 2);
  EXPECT_EQ(north.lat, 1.570796326794895);
  EXPECT_EQ(north.lon, 2.21661859489632);
  const GeographicCoordinate south = TmInverse(p, 200000, -14500000, sink);
  EXPECT_EQ(south.lat, -kPi / 2);
  EXPECT_EQ(south.lon, 2.21661859489632);
}

// These axes give es of about 0.385, against 0.0067 for Bessel. The bounds on the latitude are
// loose because the iteration stops before it settles; what matters is one message and a usable
// result.
TEST(TmInverse, ReportsAFootpointThatDoesNotSettleAndCompletes) {
  // So flat a figure that the footpoint iteration contracts too slowly.
  RecordingSink sink;
  const TmParams p = SetupTm(6378137.0, 5000000.0, 1, 0, 0, 0, 0);
  const GeographicCoordinate g = TmInverse(p, 0, 3000000, sink);
  EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(kLatitudeFailedToConverge)});
  EXPECT_TRUE(std::isfinite(g.lat));
  EXPECT_GT(g.lat, 0.5);
  EXPECT_LT(g.lat, 0.9);
}

// On the equator a quarter turn from the central meridian, cos(lat) * sin(dlon) is 1, where the
// closed spherical formula diverges. The series stays finite: with A = pi / 2, A + A^3 / 6 + 5 *
// A^5 / 120 is about 2.61522, and times 6371000 that is the x expected here.
TEST(TmForward, SphereAtItsSingularityWarnsAndStillReturnsTheSeries) {
  RecordingSink sink;
  const TmParams sphere = SetupTm(6371000, 6371000, 1, 0, 0, 0, 0);
  const GridCoordinate g = TmForward(sphere, kPi / 2, 0, sink);
  EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(kPointGoesToInfinity)});
  EXPECT_EQ(Metres(g.x), "16661589.2723");
  EXPECT_EQ(Metres(g.y), "0.0000");
}

// Same geometry as the sphere above, but ind is false for Bessel, so no warning may appear.
TEST(TmForward, EllipsoidsNeverReachTheSphericalSingularityTest) {
  RecordingSink sink;
  TmForward(SetupGridTm(kBessel, kTmCentral), GridSystemTable::Row(kTmCentral).lon_center + kPi / 2, 0, sink);
  EXPECT_TRUE(sink.messages.empty());
}

// A full turn added to the longitude enters the series as a real offset and moves x by more than
// 1000 km. Callers must therefore pass a longitude on the same turn as the central meridian.
TEST(TmForward, LongitudeIsNotFolded) {
  RecordingSink sink;
  const TmParams p = SetupGridTm(kBessel, kTmCentral);
  const GridCoordinate near = TmForward(p, 2.2165681500327965, 0.65, sink);
  const GridCoordinate turned = TmForward(p, 2.2165681500327965 + 2 * kPi, 0.65, sink);
  EXPECT_GT(std::fabs(turned.x - near.x), 1e6);
}

TEST(TmInverse, LongitudeFarFromTheCentralMeridianIsReturnedAsComputed) {
  RecordingSink sink;
  const TmParams p = SetupGridTm(kBessel, kTmCentral);
  const GeographicCoordinate g = TmInverse(p, 200000 + 3000000, 500000, sink);
  EXPECT_GT(g.lon - p.lon_center, 0.4);
}

TEST(SetupTm, FalseEastingGoesToXAndFalseNorthingToY) {
  RecordingSink sink;
  const GridSystem& g = GridSystemTable::Row(kKatec);
  const Ellipsoid& e = EllipsoidTable::Row(kBessel);
  // The grid's northing is passed in the easting position on purpose. At the origin the projection
  // returns just these offsets, so x must show 600000 and y 400000.
  const TmParams swapped = SetupTm(e.r_major, e.r_minor, g.scale_factor, g.lon_center, g.lat_origin,
                                   g.false_northing, g.false_easting);
  const GridCoordinate origin = TmForward(swapped, g.lon_center, g.lat_origin, sink);
  EXPECT_EQ(Metres(origin.x), "600000.0000");
  EXPECT_EQ(Metres(origin.y), "400000.0000");
}

// The direction decides what the two numbers mean, and step is the exact text the fault must
// carry.
struct FaultCase {
  const char* name;
  bool forward;
  double first;   // lon or x
  double second;  // lat or y
  const char* step;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class TmArithmeticFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(TmArithmeticFaults, RaiseATypedErrorNamingTheStep) {
  const FaultCase& c = GetParam();
  RecordingSink sink;
  const TmParams p = SetupGridTm(kBessel, kTmCentral);
  try {
    if (c.forward) {
      TmForward(p, c.first, c.second, sink);
    } else {
      TmInverse(p, c.first, c.second, sink);
    }
    // Reached only if the call returned normally, which would otherwise let the test pass without
    // checking anything.
    FAIL() << "no fault raised";
  } catch (const ArithmeticFault& fault) {
    EXPECT_EQ(fault.step(), c.step);
  }
}

// The first two inputs overflow when squared, since 1e200 squared exceeds the largest double of
// about 1.8e308. The latitude survives its sine and cosine, but the meridian distance grows with
// it, and 1e306 times an axis of 6.4e6 overflows in y.
INSTANTIATE_TEST_SUITE_P(
    HugeInputs, TmArithmeticFaults,
    testing::Values(FaultCase{"EastingOf1e200", false, 1e200, 500000, "TmInverse: D2"},
                    FaultCase{"LongitudeOf1e200", true, 1e200, 0.6, "TmForward: A2"},
                    FaultCase{"LatitudeOf1e306", true, 2.2, 1e306, "TmForward: y"}),
    [](const testing::TestParamInfo<FaultCase>& param_info) { return std::string(param_info.param.name); });

// Zero axes lead to 0 / 0. A minor axis twice the major one makes es = 1 - 4 = -3, which has no
// real square root for e.
TEST(SetupTm, InvalidAxesRaiseAFault) {
  EXPECT_THROW(SetupTm(0, 0, 1, 0, 0, 0, 0), ArithmeticFault);
  EXPECT_THROW(SetupTm(1, 2, 1, 0, 0, 0, 0), ArithmeticFault);
}

}  // namespace
}  // namespace kcoord::geodesy
