// Results that name no place, and places far from Korea.
#include "kcoord/conversion/earth_area.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "case_name.hpp"

namespace kcoord::conversion {
namespace {

// `far` is looked at only when `on_earth` is true; in the rows that name no place its false is a
// mere filler.
struct PlaceCase {
  const char* name;
  double lon;
  double lat;
  bool on_earth;
  bool far;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class Places : public testing::TestWithParam<PlaceCase> {};

TEST_P(Places, AreOnTheEarthAndNearKoreaAsExpected) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(IsPositionOnEarth(c.lon, c.lat), c.on_earth);
  // The Korea area is asked only about positions that exist, and `far` is the opposite of what
  // Contains returns.
  if (c.on_earth) {
    EXPECT_EQ(!kKoreaArea.Contains(c.lon, c.lat), c.far);
  }
}

// Each ordered comparison with NaN is false, so a range test written as "below the minimum or
// above the maximum" would let NaN through; the rows using this value demand that it is refused.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Results, Places,
    testing::Values(
        // South Korea's corners and seas.
        PlaceCase{"Seoul City Hall", 126.9787704036, 37.5696935408, true, false},
        PlaceCase{"Dokdo", 131.8695, 37.2422, true, false}, PlaceCase{"Marado", 126.2667, 33.1139, true, false},
        PlaceCase{"Baengnyeong Island", 124.6667, 37.9667, true, false},
        PlaceCase{"Ieodo", 125.1822, 32.1228, true, false},
        // What an all-zero grid row gives on the central belt: near, so it
        // needs a rule of its own.
        PlaceCase{"the false origin of the central belt", 124.8493, 33.4777, true, false},
        PlaceCase{"the edges of the area", 122, 31, true, false}, PlaceCase{"the far edges", 133, 40, true, false},
        // Elsewhere on the earth.
        PlaceCase{"Tokyo", 139.69, 35.69, true, true}, PlaceCase{"Beijing", 116.40, 39.90, true, true},
        PlaceCase{"Vladivostok", 131.89, 43.12, true, true}, PlaceCase{"Null Island", 0, 0, true, true},
        PlaceCase{"just west of the area", 121.99, 35, true, true},
        PlaceCase{"just south of the area", 127, 30.99, true, true},
        PlaceCase{"the north pole", 127, 90, true, true}, PlaceCase{"the south pole", -180, -90, true, true},
        PlaceCase{"a turn and a half east", 540, 0, true, true}, PlaceCase{"a turn and a half west", -540, 0, true, true},
        // No place at all.
        PlaceCase{"beyond the north pole", 127, 90.0000000001, false, false},
        PlaceCase{"beyond the south pole", 127, -90.5, false, false},
        PlaceCase{"beyond a turn and a half", 540.0000000001, 37, false, false},
        PlaceCase{"a northing of 5e7 m", -1037950027616.85, 37, false, false},
        PlaceCase{"a NaN longitude", kNan, 37, false, false}, PlaceCase{"a NaN latitude", 127, kNan, false, false},
        PlaceCase{"an infinite longitude", -kInfinity, 37, false, false}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::conversion
