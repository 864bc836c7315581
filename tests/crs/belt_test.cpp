// EPSG belts judged as the calculator's are: the origin meridian of a
// source that is a belt, and the points of a batch against it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "kcoord/crs/database.hpp"
#include "kcoord/crs/proj_conversion.hpp"
#include "kcoord/crs/step_plan.hpp"

#include "case_name.hpp"
#include "no_messages.hpp"
#include "system_printing.hpp"

namespace kcoord::crs {
namespace {

using conversion::BeltFit;

// One EPSG source code and the belt meridian its plan should report, in degrees; nullopt means the
// plan should report none.
struct MeridianCase {
  int code;
  std::optional<double> meridian;
};

void PrintTo(const MeridianCase& c, std::ostream* out) { *out << "EPSG " << c.code; }

class BeltMeridians : public testing::TestWithParam<MeridianCase> {};

// Presence is compared first, and with ASSERT, so the plan's meridian is dereferenced only once it
// is known to hold a value.
TEST_P(BeltMeridians, AreThoseOfTheBeltsAndZonesAlone) {
  Database database;
  const StepPlan plan = PlanStep(database, GetParam().code, 4326);
  ASSERT_EQ(plan.source_belt_meridian.has_value(), GetParam().meridian.has_value());
  if (GetParam().meridian) {
    EXPECT_NEAR(*plan.source_belt_meridian, *GetParam().meridian, 1e-9);
  }
}

// The UTM zones follow from their number: zone 52 is centred on 52 * 6 - 183 = 129 and zone 51 on
// 123. EPSG:5174 lies 10.405 seconds east of 127, which is about 127.0028903 degrees, so the 1e-9
// tolerance tells it from the plain 127 of EPSG:2097.
INSTANTIATE_TEST_SUITE_P(
    Crss, BeltMeridians,
    testing::Values(MeridianCase{5186, 127}, MeridianCase{5185, 125}, MeridianCase{5174, 127 + 10.405 / 3600},
                    MeridianCase{2097, 127}, MeridianCase{32652, 129}, MeridianCase{32651, 123},
                    // The unified grids span the country, and a geographic CRS
                    // has no meridian.
                    MeridianCase{5179, std::nullopt}, MeridianCase{5178, std::nullopt},
                    MeridianCase{4162, std::nullopt}),
    test_support::CaseName());

// A program may set a locale that writes "1,5" (Python's
// locale.setlocale(LC_ALL, "") does): PROJ's strings keep their point.
TEST(BeltMeridian, IsReadWhateverTheLocalesDecimalSeparator) {
  const std::string folder = (std::filesystem::temp_directory_path() / "kcoord-locale-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable string of its own, which
  // afterwards holds the real folder name.
  std::string made = folder;
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::string locale = made + "/de_DE.UTF-8";
  const std::string command = "localedef -i de_DE -f UTF-8 " + locale + " >/dev/null 2>&1";
  // The order matters: the locale must be built before LOCPATH points to its folder, and LOCPATH
  // must be set before setlocale looks there. The && chain stops at the first step that fails.
  const bool built = std::system(command.c_str()) == 0 && ::setenv("LOCPATH", made.c_str(), 1) == 0 &&
                     std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  // Under a decimal comma strtod stops at the point and returns 0 for "0.5", which proves that the
  // locale is really in force.
  const bool comma = built && std::strtod("0.5", nullptr) != 0.5;
  std::optional<double> meridian;
  // The database is opened and the plan made while the comma is in force. EPSG:5174 is used
  // because its meridian has a fraction: a reading that stopped at the point would give 127 and
  // miss by 0.0029 degrees.
  if (comma) {
    Database database;
    meridian = PlanStep(database, 5174, 4326).source_belt_meridian;
  }
  // Locale, environment and folder are put back before the skip and the assertions, since those
  // can leave the test early and the first two are shared by the whole process.
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(made);
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma could be made (localedef, de_DE)";
  ASSERT_TRUE(meridian.has_value());
  EXPECT_NEAR(*meridian, 127 + 10.405 / 3600, 1e-9);
}

struct PointCase {
  const char* name;
  System from;
  System to;
  conversion::TypedInput point;
  BeltFit fit;
};

void PrintTo(const PointCase& c, std::ostream* out) { *out << c.name; }

class EpsgBeltFits : public testing::TestWithParam<PointCase> {};

// Each point in a batch of its own and among others, which PROJ steps at
// once: the same judgment.
TEST_P(EpsgBeltFits, JudgeThePointsAsTheCalculatorDoes) {
  const PointCase& c = GetParam();
  Database database;
  ProjConversion conversion(std::make_shared<const ConversionPlan>(database, c.from, c.to));
  // The point under test sits at index 1 between two others, the last being itself with x and y
  // exchanged, so an outcome stored at the wrong index or one judgment spread over the batch would
  // show.
  const std::vector<conversion::TypedInput> points{{1, 2, 0}, c.point, {c.point.y, c.point.x, 0}};
  std::vector<conversion::PointOutcome> outcomes(points.size());
  test_support::NoPointMessages silent;
  conversion.Convert(points, outcomes, silent);
  ASSERT_TRUE(outcomes[1].converted()) << outcomes[1].failure.English();
  EXPECT_EQ(outcomes[1].belt, c.fit);
  conversion::PointOutcome alone;
  // The same conversion object runs again on a batch of one, so nothing kept from the first batch
  // may alter the judgment.
  conversion.Convert(std::span(&c.point, 1), std::span(&alone, 1), silent);
  EXPECT_EQ(alone.belt, c.fit);
}

const System kBelt2010 = EpsgCode{5186};
const System kWgs84 = EpsgCode{4326};
const System kCalculatorCentral = conversion::CalculatorSystem{geodesy::kBessel, geodesy::kTmCentral};

// Points are easting, northing, height. The 700000, 700000 point reads the same when swapped, so
// it can only be kOutside. EPSG:5179 has no belt meridian, so even Dokdo, far to the east, counts
// as kWithin.
INSTANTIATE_TEST_SUITE_P(
    Points, EpsgBeltFits,
    testing::Values(
        PointCase{"Seoul in the 2010 belt", kBelt2010, kWgs84, {198126.0606, 552240.4573, 0}, BeltFit::kWithin},
        PointCase{"Seoul swapped in the 2010 belt", kBelt2010, kWgs84, {552240.4573, 198126.0606, 0},
                  BeltFit::kOutsideSwappedWithin},
        PointCase{"swapped into the calculator's belt", kBelt2010, kCalculatorCentral, {552240.4573, 198126.0606, 0},
                  BeltFit::kOutsideSwappedWithin},
        PointCase{"far east either way", kBelt2010, kWgs84, {700000, 700000, 0}, BeltFit::kOutside},
        PointCase{"Dokdo in UTM-K, no belt", EpsgCode{5179}, kWgs84, {1387657.0384, 1924826.215, 0},
                  BeltFit::kWithin},
        PointCase{"the calculator's belt swapped", kCalculatorCentral, kWgs84, {560000, 210000, 0},
                  BeltFit::kOutsideSwappedWithin}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::crs
