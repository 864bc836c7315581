/*
 * Looks up codes, the official Korean list and Korea's area in Database and compares them with
 * what PROJ's C API says, or with literal messages where a code is refused. Each test that needs a
 * Database opens its own, so none depends on another's state. The exception is the process
 * environment: the last test points PROJ_DATA elsewhere before opening its Database and has to
 * restore it before it asserts.
 */
#include "kcoord/crs/database.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "kcoord/crs/crs_error.hpp"

#include "case_name.hpp"
#include "proj_oracle.hpp"

namespace kcoord::crs {
namespace {

// The name belongs to the PJ object, so it is copied into the returned string before crs is
// released. A code PROJ cannot create gives an empty string.
std::string NameInProj(const crs_test::ProjOracle& oracle, int code) {
  const crs_test::Pj crs(proj_create(oracle.context(), ("EPSG:" + std::to_string(code)).c_str()));
  return crs ? proj_get_name(crs.get()) : "";
}

TEST(Database, FindsGeographicAndProjectedCrsWithTheirNames) {
  const crs_test::ProjOracle oracle;
  Database database;
  const CrsInfo korea_2000 = database.Find(5186);
  EXPECT_EQ(korea_2000.name, NameInProj(oracle, 5186));
  EXPECT_EQ(korea_2000.kind, CrsKind::kProjected);
  EXPECT_EQ(database.Find(4162).kind, CrsKind::kGeographic2D);
  EXPECT_EQ(database.Find(4979).kind, CrsKind::kGeographic3D);
}

TEST(Database, ListsTheOfficialKoreanCrsWithPROJsNames) {
  const crs_test::ProjOracle oracle;
  Database database;
  const std::vector<CrsInfo> list = database.OfficialKoreanCrs();
  // The sizes must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(list.size(), kOfficialKoreanCodes.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].code, kOfficialKoreanCodes[i]);
    EXPECT_EQ(list[i].name, NameInProj(oracle, list[i].code));
    // NameInProj returns an empty string on failure, so the equality above would also hold for two
    // missing names; this rules that out.
    EXPECT_FALSE(list[i].name.empty());
  }
}

struct RefusedCase {
  int code;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << "EPSG " << c.code; }

class RefusedCodes : public testing::TestWithParam<RefusedCase> {};

// FAIL() records the failure and returns, so a code that Find accepts cannot pass by throwing
// nothing. The text of what() is wrapped in a std::string because comparing two char pointers
// would compare addresses.
TEST_P(RefusedCodes, SayWhatTheCodeIsInOneLine) {
  Database database;
  try {
    database.Find(GetParam().code);
    FAIL() << "accepted";
  } catch (const CrsError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// Three kinds of refusal: a code that names nothing, codes that belong to other kinds of EPSG
// object, and real CRSs of a kind that is not accepted, whose message also gives their name.
INSTANTIATE_TEST_SUITE_P(
    Codes, RefusedCodes,
    testing::Values(RefusedCase{99999, "no CRS EPSG:99999 in PROJ's database"},
                    RefusedCase{1135, "EPSG:1135 is an area, a datum and a transformation, not a coordinate reference "
                                      "system"},
                    RefusedCase{7004, "EPSG:7004 is an ellipsoid and a transformation, not a coordinate reference "
                                      "system"},
                    RefusedCase{4978, "EPSG:4978 (WGS 84) is a geocentric CRS, not a geographic or projected one"},
                    RefusedCase{5703, "EPSG:5703 (NAVD88 height) is a vertical CRS, not a geographic or projected one"}),
    test_support::CaseName());

TEST(Database, KoreasAreaHoldsItsIslandsAndNotItsNeighbours) {
  Database database;
  const AreaOfUse& korea = database.KoreaArea();
  // Contains takes longitude first, then latitude.
  EXPECT_TRUE(korea.Contains(126.9787704036, 37.5696935408));  // Seoul
  EXPECT_TRUE(korea.Contains(131.8696, 37.2417));              // Dokdo
  EXPECT_TRUE(korea.Contains(125.1822, 32.1236));              // Ieodo
  EXPECT_FALSE(korea.Contains(139.6917, 35.6895));             // Tokyo
  EXPECT_FALSE(korea.Contains(127, 41));                       // north of it
}

// The area is read another way than PROJ's own lookup of an area by its
// code, the oracle here: the two must give the same name and bounds.
TEST(Database, KoreasAreaIsEpsgArea1135AsPROJsFactoryReadsIt) {
  const crs_test::ProjOracle oracle;
  Database database;
  const AreaOfUse& korea = database.KoreaArea();
  // Name and bounds are compared exactly, with no tolerance, so any rounding on either way of
  // reading would show.
  EXPECT_EQ(korea.name, oracle.korea().name);
  EXPECT_EQ(korea.west, oracle.korea().west);
  EXPECT_EQ(korea.south, oracle.korea().south);
  EXPECT_EQ(korea.east, oracle.korea().east);
  EXPECT_EQ(korea.north, oracle.korea().north);
}

TEST(AreaOfUse, ABoxAcrossTheAntimeridianHoldsBothEnds) {
  // West is 170 and east -170, so the box runs through 180. Longitudes 175 and -175 are inside and
  // 0 is not; latitude -20 fails because the north edge is -30.
  const AreaOfUse pacific{"", 170, -50, -170, -30};
  EXPECT_TRUE(pacific.Contains(175, -40));
  EXPECT_TRUE(pacific.Contains(-175, -40));
  EXPECT_FALSE(pacific.Contains(0, -40));
  EXPECT_FALSE(pacific.Contains(175, -20));
}

// PROJ_DATA pointing to a folder without proj.db, as PROJ finds it.
TEST(Database, WithoutPROJsDatabaseSaysSoInOneLine) {
  const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "kcoord_empty_proj_data";
  std::filesystem::create_directories(empty);
  const char* before = std::getenv("PROJ_DATA");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  const std::string saved = before != nullptr ? before : "";
  setenv("PROJ_DATA", empty.c_str(), 1);
  std::string message;
  // Construction and lookup are both inside the try, so the message is caught whichever of them
  // throws.
  try {
    Database database;
    database.Find(5186);
  } catch (const CrsError& error) {
    message = error.what();
  }
  // An unset variable is not the same as an empty one, so it is removed again if it was not there
  // before.
  if (before != nullptr) {
    setenv("PROJ_DATA", saved.c_str(), 1);
  } else {
    unsetenv("PROJ_DATA");
  }
  EXPECT_EQ(message, "PROJ's database proj.db was not found in PROJ_DATA (\"" + empty.string() +
                         "\"); set PROJ_DATA to the folder that holds it");
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kcoord::crs
