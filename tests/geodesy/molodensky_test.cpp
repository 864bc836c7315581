/*
 * Checks the Molodensky datum shift between the Bessel and WGS84 ellipsoids, from the translation
 * vector to the shifted position. Most tests go through ShiftDegrees, which looks up both
 * ellipsoids and the vector and converts angles on the way in and out. They pin printed digits,
 * the round-trip error and the height range over Korea, then the behaviour at a pole and with zero
 * divisors.
 */
#include "kcoord/geodesy/molodensky.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::geodesy {
namespace {

using geodesy::kBessel;
using geodesy::kWgs84;

// Shifts a point given in degrees, as the calculator does, and returns it in
// degrees.
GeodeticPosition ShiftDegrees(std::int16_t from, std::int16_t to, double lat_degrees, double lon_degrees,
                              double height) {
  const Ellipsoid& a = EllipsoidTable::Row(from);
  const Ellipsoid& b = EllipsoidTable::Row(to);
  // The two indices must differ: ShiftVectorFor has no value for equal ones, and it is
  // dereferenced here unchecked.
  const GeodeticPosition out =
      MolodenskyShift(a.r_major, a.r_minor, DegreesToRadians(lat_degrees), DegreesToRadians(lon_degrees), height,
                      b.r_major, b.r_minor, *ShiftVectorFor(from, to));
  return {RadiansToDegrees(out.lat), RadiansToDegrees(out.lon), out.height};
}

TEST(ShiftVectorFor, TranslationIsTheIndexDifferenceTimesTheConstants) {
  // Going back negates the index difference, so each component only changes sign. Whole numbers
  // this small are exact in a float, so equality is fair.
  const ShiftVector to_wgs84 = *ShiftVectorFor(kBessel, kWgs84);
  EXPECT_EQ(to_wgs84.dX, -128.0f);
  EXPECT_EQ(to_wgs84.dY, 481.0f);
  EXPECT_EQ(to_wgs84.dZ, 664.0f);
  const ShiftVector to_bessel = *ShiftVectorFor(kWgs84, kBessel);
  EXPECT_EQ(to_bessel.dX, 128.0f);
  EXPECT_EQ(to_bessel.dY, -481.0f);
  EXPECT_EQ(to_bessel.dZ, -664.0f);
  EXPECT_FALSE(ShiftVectorFor(kBessel, kBessel).has_value());
  EXPECT_FALSE(ShiftVectorFor(kWgs84, kWgs84).has_value());
}

struct ShiftCase {
  const char* name;
  std::int16_t from;
  std::int16_t to;
  // The three texts are expected results; the input is fixed in the test at 37 N, 127 E, height 0.
  const char* lat;
  const char* lon;
  const char* height;
};

void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class MolodenskyWorkedExamples : public testing::TestWithParam<ShiftCase> {};

TEST_P(MolodenskyWorkedExamples, GiveTheFiguresAsShown) {
  const ShiftCase& c = GetParam();
  const GeodeticPosition out = ShiftDegrees(c.from, c.to, 37, 127, 0);
  // Comparing text pins the rounding as well as the value. Ten decimals of a degree are about 0.01
  // mm on the ground.
  EXPECT_EQ(numtext::FormatFixed(out.lat, 10, "."), c.lat);
  EXPECT_EQ(numtext::FormatFixed(out.lon, 10, "."), c.lon);
  EXPECT_EQ(numtext::FormatFixed(out.height, 4, "."), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    BothDirections, MolodenskyWorkedExamples,
    testing::Values(ShiftCase{"BesselToWgs84", kBessel, kWgs84, "37.0028531696", "126.9978961177", "52.1014"},
                    ShiftCase{"Wgs84ToBessel", kWgs84, kBessel, "36.9971470080", "127.0021036306", "-52.1067"}),
    [](const testing::TestParamInfo<ShiftCase>& param_info) { return std::string(param_info.param.name); });

TEST(MolodenskyShift, ThereAndBackDoesNotReturnToTheStart) {
  const GeodeticPosition there = ShiftDegrees(kBessel, kWgs84, 37, 127, 0);
  const GeodeticPosition back = ShiftDegrees(kWgs84, kBessel, there.lat, there.lon, there.height);
  // Each direction starts from its own ellipsoid and position, so the two corrections do not
  // cancel. The latitude is left about 6 cm off, the height 26 mm.
  EXPECT_NEAR(back.lat - 37, 5.7e-7, 0.1e-7);
  EXPECT_NEAR(back.lon - 127, -3.8e-7, 0.1e-7);
  EXPECT_NEAR(back.height, -0.026, 0.001);
}

TEST(MolodenskyShift, HeightOverKoreaGrowsBy16To70Metres) {
  // Steps of 1 are exact in a double, so both end values, 39 and 131, are reached.
  for (double lat = 33; lat <= 39; lat += 1) {
    for (double lon = 124; lon <= 131; lon += 1) {
      const double height = ShiftDegrees(kBessel, kWgs84, lat, lon, 0).height;
      EXPECT_GT(height, 16) << lat << " " << lon;
      EXPECT_LT(height, 70) << lat << " " << lon;
    }
  }
}

TEST(MolodenskyShift, PoleGivesAHugeButFiniteLongitude) {
  // The cosine of the system's half turn is about 1.6e-15, not zero.
  const GeodeticPosition out = ShiftDegrees(kBessel, kWgs84, 90, 127, 0);
  EXPECT_TRUE(std::isfinite(out.lon));
  // At 127 E the eastward part of the translation is about -187 m. Divided by a radius of 6.4e6 m
  // times 1.6e-15 it gives some -1.8e10 radians, or -1e12 degrees, hence the fabs.
  EXPECT_GT(std::fabs(out.lon), 1e11);
}

TEST(MolodenskyShift, DivisionByZeroRaisesAFaultBeforeAnyOutput) {
  // A height of minus the prime-vertical radius at the equator makes
  // (N + h) cos(phi) zero.
  const Ellipsoid& bessel = EllipsoidTable::Row(kBessel);
  const Ellipsoid& wgs84 = EllipsoidTable::Row(kWgs84);
  // At latitude 0 the prime-vertical radius equals r_major, so adding the height gives an exact
  // zero.
  EXPECT_THROW(MolodenskyShift(bessel.r_major, bessel.r_minor, 0, 0, -bessel.r_major, wgs84.r_major,
                               wgs84.r_minor, *ShiftVectorFor(kBessel, kWgs84)),
               ArithmeticFault);
  // Here the position is ordinary, about 34 N, 126 E; the zero axes of the source ellipsoid cause
  // the fault, as b / a becomes 0 / 0.
  EXPECT_THROW(MolodenskyShift(0, 0, 0.6, 2.2, 0, wgs84.r_major, wgs84.r_minor, *ShiftVectorFor(kBessel, kWgs84)),
               ArithmeticFault);
}

}  // namespace
}  // namespace kcoord::geodesy
