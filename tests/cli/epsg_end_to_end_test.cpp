// The command with EPSG CRSs, as a user runs it: files and single points
// through PROJ's step, checked against libproj itself (as cs2cs --3d --area
// EPSG:1135 transforms), the errors of codes, the warnings, the notes,
// --explain, --list, and the same bytes on any number of jobs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "csv_text.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "kcoord_process.hpp"
#include "list_text.hpp"
#include "korea_points.hpp"
#include "proj_oracle.hpp"

namespace kcoord::cli {
namespace {

using csv::testing_support::ParseCsv;
using crs_test::kKoreanPlaces;
using testing::HasSubstr;
using testing_support::KcoordTest;
using testing_support::ProcessResult;
using Rows = std::vector<std::vector<std::string>>;

// The columns of an output row without copied columns: x y z lon lat ... error.
enum Column { kX, kY, kZ, kLon, kLat, kError = 11 };

// Four decimals for metres and ten for degrees, the digits the command prints. With these two
// helpers a figure from PROJ becomes text that can be compared with a cell directly: 200000
// becomes "200000.0000".
std::string Metres(double value) { return numtext::FormatFixed(value, 4, "."); }
std::string Degrees(double value) { return numtext::FormatFixed(value, 10, "."); }

// The oracle computes within the test process while the command runs in its own, so the two meet
// only in the printed figures.
class EpsgEndToEnd : public KcoordTest {
 protected:
  // PROJ objects made from its context must not outlive it. As a member it lasts longer than the
  // objects the tests create as locals.
  crs_test::ProjOracle oracle;
};

TEST_F(EpsgEndToEnd, AFileBetweenTwoEpsgCrsHoldsPROJsFiguresToTheDigitsShown) {
  // Used only to make input: it turns the places' longitudes and latitudes into coordinates of
  // EPSG:5174, which are then written to the file.
  const crs_test::Pj to_5174 = oracle.Between(4326, 5174);
  std::string csv = "name,x,y,z\n";
  std::vector<PJ_COORD> inputs;
  for (const crs_test::Place& place : kKoreanPlaces) {
    // Longitude goes first, although EPSG:4326 declares the latitude first. HUGE_VAL as the fourth
    // value tells PROJ that no time is given.
    const PJ_COORD in = proj_trans(to_5174.get(), PJ_FWD, proj_coord(place.lon, place.lat, place.height, HUGE_VAL));
    csv += std::string(place.name) + "," + Metres(in.xyz.x) + "," + Metres(in.xyz.y) + "," + Metres(in.xyz.z) + "\n";
    // The inputs are read back from the rounded text, so PROJ starts from the very numbers the
    // command finds in the file. With the unrounded values, a difference of up to 0.05 mm could
    // change the last digit.
    inputs.push_back(proj_coord(std::stod(Metres(in.xyz.x)), std::stod(Metres(in.xyz.y)),
                                std::stod(Metres(in.xyz.z)), HUGE_VAL));
  }
  WriteFile("5174.csv", csv);
  const ProcessResult result = Run({"--from", "epsg:5174", "--to", "EPSG:5186", "5174.csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  // No message also means that each of the places lies inside the operation's area of use.
  EXPECT_EQ(result.err, "");
  const Rows rows = ParseCsv(result.out);
  ASSERT_EQ(rows.size(), kKoreanPlaces.size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"name", "x", "y", "z", "lon", "lat", "lon_d", "lon_m", "lon_s",
                                               "lat_d", "lat_m", "lat_s", "error"}));
  // Two transformations are needed because a row holds two results: x, y and z in the target, and
  // the longitude and latitude on EPSG:4737, the geographic CRS on which EPSG:5186 is based.
  const crs_test::Pj step = oracle.Between(5174, 5186);
  const crs_test::Pj base = oracle.Between(5174, 4737);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(kKoreanPlaces[i].name);
    // Leaves out the copied name, so that the indices of Column fit.
    const std::vector<std::string> cells(rows[i + 1].begin() + 1, rows[i + 1].end());
    const PJ_COORD out = proj_trans(step.get(), PJ_FWD, inputs[i]);
    const PJ_COORD geographic = proj_trans(base.get(), PJ_FWD, inputs[i]);
    // Compared as text, with no tolerance: each digit shown has to be PROJ's.
    EXPECT_EQ(cells[kX], Metres(out.xyz.x));
    EXPECT_EQ(cells[kY], Metres(out.xyz.y));
    EXPECT_EQ(cells[kZ], Metres(out.xyz.z));
    EXPECT_EQ(cells[kLon], Degrees(geographic.xyz.x));
    EXPECT_EQ(cells[kLat], Degrees(geographic.xyz.y));
    EXPECT_EQ(cells[kError], "");
  }
}

TEST_F(EpsgEndToEnd, TheEastingComesFirstForACrsThatDeclaresTheNorthingFirst) {
  // This is the natural origin of EPSG:5186, so the result is its false easting 200000 and false
  // northing 600000. The two differ, so swapped axes would show. The input is longitude first as
  // well, against the order EPSG:4326 declares.
  const ProcessResult result = Run({"--from", "epsg:4326", "--to", "epsg:5186", "127", "38"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("x    200000.0000\ny    600000.0000\n"));
}

// The number shown after `name` on its line of a single point's output.
double Shown(const std::string& out, const std::string& name) {
  // The space after the name belongs to the search, so a name that merely begins like another is
  // not taken for it.
  const std::size_t line = out.find(name + " ");
  EXPECT_NE(line, std::string::npos) << name;
  // stod stops at the first character that is no part of a number, so on a lon or lat line it
  // reads the decimal degrees and not the text of degrees, minutes and seconds after them.
  return std::stod(out.substr(out.find_first_not_of(' ', line + name.size())));
}

TEST_F(EpsgEndToEnd, AMixedPointIsTheCalculatorsLegThenPROJsStep) {
  // bessel:tm-central's inverse projection as the window shows it, then
  // PROJ's step to EPSG:5186 (the degrees' 10 decimals are 0.01 mm).
  const std::vector<std::string> point{"198056.4417", "451935.2860", "38.21"};
  // The first run stops on the Bessel datum, so its printed longitude and latitude are what the
  // mixed conversion hands to PROJ.
  std::vector<std::string> to_geographic{"--from", "bessel:tm-central", "--to", "bessel:geo"};
  to_geographic.insert(to_geographic.end(), point.begin(), point.end());
  const ProcessResult leg = Run(to_geographic);
  ASSERT_EQ(leg.status, 0);
  std::vector<std::string> to_5186{"--from", "bessel:tm-central", "--to", "epsg:5186"};
  to_5186.insert(to_5186.end(), point.begin(), point.end());
  const ProcessResult mixed = Run(to_5186);
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  // The height passes through unchanged, unlike in the calculator's own shift between the two
  // datums.
  EXPECT_THAT(mixed.out, HasSubstr("z    38.2100\n"));
  // EPSG:4162 stands for the calculator's Bessel side, so this step starts where the first leg
  // ends.
  const PJ_COORD expected = oracle.Transform(4162, 5186, Shown(leg.out, "lon"), Shown(leg.out, "lat"), 38.21);
  // The tolerance of 0.1 mm covers both roundings: up to 0.05 mm in the metres shown, and less
  // than 0.01 mm from the ten decimals of the degrees.
  EXPECT_NEAR(Shown(mixed.out, "x"), expected.xyz.x, 1e-4);
  EXPECT_NEAR(Shown(mixed.out, "y"), expected.xyz.y, 1e-4);
}

TEST_F(EpsgEndToEnd, ARowPROJCannotTransformFailsWithItsReasonAndNoInfText) {
  // The second row is on the equator at 37 degrees east, exactly 90 degrees from the central
  // meridian at 127, where the transverse Mercator projection has no finite result.
  WriteFile("geo.csv", "lon,lat\n127,37\n37,0\n128,36\n");
  const ProcessResult result = Run({"--from", "epsg:4326", "--to", "epsg:5186", "geo.csv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "kcoord: 1 of 3 rows failed (line 3); see their error column\n");
  const Rows rows = ParseCsv(result.out);
  ASSERT_EQ(rows.size(), 4u);
  // There is no copied column here, so a row is eleven empty cells and the error at index 11,
  // which is kError.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "", "",
                                               "PROJ cannot transform this point (Point outside of projection "
                                               "domain)"}));
  // PROJ reports a failed point as infinite coordinates. These searches cover the whole output, so
  // such a value may not reach any row as text.
  EXPECT_EQ(result.out.find("inf"), std::string::npos);
  EXPECT_EQ(result.out.find("nan"), std::string::npos);
  EXPECT_EQ(rows[3][kError], "");
}

TEST_F(EpsgEndToEnd, RowsOutsideTheOperationsAreaAreConvertedAndCountedInOneWarning) {
  // EPSG:5191 is for onshore Korea; Dokdo and a point at sea lie east and
  // south of its box.
  WriteFile("geo.csv", "lon,lat\n126.9787704036,37.5696935408\n131.8696,37.2417\n127,33.0\n128,36\n");
  const ProcessResult result = Run({"--from", "epsg:4162", "--to", "epsg:4326", "geo.csv"});
  // Lying outside the area is a warning and no failure: the status stays 0 and the rows keep their
  // coordinates and an empty error.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "kcoord: warning: 2 of 4 rows lie outside the area of use of PROJ's operation \"Korean 1985 to WGS 84 "
            "(1)\" (Republic of Korea (South Korea) - onshore, 124.53 to 131.01 degrees east, 33.14 to 38.64 "
            "degrees north), converted with it all the same: lines 3, 4\n");
  const Rows rows = ParseCsv(result.out);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[2][kError], "");
  EXPECT_NE(rows[2][kLon], "");
}

TEST_F(EpsgEndToEnd, AnEpsgJobGivesTheSameBytesOnAnyNumberOfJobs) {
  std::string csv = "id,x,y,z\n";
  // The points run diagonally from (120000, -20000) to about (273265, 530739), so each row has its
  // own coordinates and a misplaced batch would show. Each third row has no height.
  for (int i = 0; i < 9000; ++i) {
    csv += 'P';
    csv += std::to_string(i);
    csv += ',';
    csv += Metres(120000 + 17.0313 * i);
    csv += ',';
    csv += Metres(-20000 + 61.2 * i);
    csv += ',';
    if (i % 3 != 0) csv += std::to_string(i % 500);
    csv += '\n';
  }
  csv += "bad,12x,1,2\n";
  WriteFile("5174.csv", csv);
  const std::vector<std::string> job{"--from", "epsg:5174", "--to", "epsg:5186", "5174.csv"};
  ProcessResult one = Run([&] {
    std::vector<std::string> arguments = job;
    arguments.insert(arguments.end(), {"--jobs", "1"});
    return arguments;
  }());
  EXPECT_EQ(one.status, 1);
  // One run with a single job is the reference, and seven jobs do not divide the rows evenly.
  for (const char* jobs : {"2", "4", "7"}) {
    std::vector<std::string> arguments = job;
    arguments.insert(arguments.end(), {"--jobs", jobs});
    const ProcessResult many = Run(arguments);
    EXPECT_TRUE(many.out == one.out) << jobs << " jobs";
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(many.status, one.status);
  }
}

// A code that names no usable CRS is found before any value is converted, hence status 2 and not
// the 1 of a failed point.
TEST_F(EpsgEndToEnd, CodesThatAreNoUsableCrsStopTheRunWithOneLine) {
  const ProcessResult unknown = Run({"--from", "epsg:99999", "--to", "wgs84:geo", "1", "2"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "kcoord: no CRS EPSG:99999 in PROJ's database\n");
  // EPSG numbers are given out separately for each kind of object, so one number can name several.
  // The message says what 1135 is instead of calling it unknown.
  const ProcessResult area = Run({"--from", "wgs84:geo", "--to", "epsg:1135", "127", "37"});
  EXPECT_EQ(area.status, 2);
  EXPECT_EQ(area.err, "kcoord: EPSG:1135 is an area, a datum and a transformation, not a coordinate reference "
                      "system\n");
  EXPECT_EQ(area.out, "");
}

// PROJ_DATA pointing to a folder without proj.db: an epsg: name stops the
// run; the calculator's own systems convert as ever.
TEST_F(EpsgEndToEnd, WithoutPROJsDatabaseEpsgNamesFailAndTheCalculatorStillConverts) {
  // The folder exists but is empty, so what is missing is the database and not the folder.
  std::filesystem::create_directories(Path("no-proj-data"));
  const char* before = std::getenv("PROJ_DATA");
  // Copied before setenv, which may invalidate the text getenv points to. Afterwards the pointer
  // serves only to tell an unset variable from an empty one.
  const std::string saved = before != nullptr ? before : "";
  // Set in the test process, from which both commands inherit it.
  setenv("PROJ_DATA", Path("no-proj-data").c_str(), 1);
  const ProcessResult epsg = Run({"--from", "epsg:5174", "--to", "epsg:5186", "200000", "500000"});
  const ProcessResult calculator = Run({"--from", "bessel:tm-central", "--to", "wgs84:utm52", "200000", "500000"});
  // Restored before the results are checked, so that later tests in this process find PROJ's data
  // again. An unset variable has to be unset, since an empty value is not the same.
  if (before != nullptr) {
    setenv("PROJ_DATA", saved.c_str(), 1);
  } else {
    unsetenv("PROJ_DATA");
  }
  EXPECT_EQ(epsg.status, 2);
  // The message repeats the path that was searched, so a wrong setting can be recognized from it.
  EXPECT_EQ(epsg.err, "kcoord: PROJ's database proj.db was not found in PROJ_DATA (\"" +
                          Path("no-proj-data").string() + "\"); set PROJ_DATA to the folder that holds it\n");
  // The calculator's systems need nothing from PROJ, so the same environment must not disturb
  // them, not even with a warning.
  EXPECT_EQ(calculator.status, 0);
  EXPECT_EQ(calculator.err, "");
  EXPECT_THAT(calculator.out, HasSubstr("x    "));
}

TEST_F(EpsgEndToEnd, ACalculatorGridOnWgs84GetsANoteThatQuietSilences) {
  const std::vector<std::string> point{"--from", "wgs84:geo", "--to", "wgs84:tm-central", "126.9787704036",
                                       "37.5696935408"};
  // Both systems are on WGS84, so no datum shift runs and the note about the grid is the only one.
  const ProcessResult noted = Run(point);
  EXPECT_EQ(noted.status, 0);
  // Notes are kept apart from warnings and errors in the result, so err is empty although a note
  // was given.
  EXPECT_EQ(noted.err, "");
  EXPECT_EQ(noted.notes,
            "kcoord: note: wgs84:tm-central is the calculator's own grid on WGS84, not an official system: the "
            "nearest is EPSG:5181, and the same point lies 252 to 270 m apart in the two across South Korea\n");
  std::vector<std::string> quiet = point;
  quiet.push_back("--quiet");
  const ProcessResult silent = Run(quiet);
  EXPECT_EQ(silent.err, "");
  EXPECT_EQ(silent.notes, "");
  // The option removes the note and must leave the figures as they are.
  EXPECT_EQ(silent.out, noted.out);
  // Here the calculator's grid is on the input side, which has to be noted as well. No official
  // system is near it, so the note ends without a code.
  EXPECT_THAT(Run({"--from", "wgs84:katec", "--to", "bessel:geo", "400000", "600000"}).notes,
              HasSubstr("wgs84:katec is the calculator's own grid on WGS84, not an official system, and none "
                        "matches it"));
}

// The figures of the notes are those of tests/crs, which measures them with
// PROJ; here each run of the calculator's shift names its WGS84 side.
TEST_F(EpsgEndToEnd, EveryRunOfTheCalculatorsShiftGetsANoteThatQuietSilences) {
  // The part all the shift notes share. The shift raises this height by 93.46 - 38.21 = 55.25 m,
  // while the official transformation leaves it alone.
  const std::string city_hall = "at Seoul City Hall the two put a point 1.84 m apart, and the shift takes a height of "
                                "38.21 m on Bessel to 93.46 m on WGS84, where EPSG:5191 keeps it";
  struct Case {
    std::vector<std::string> arguments;
    std::string notes;
  };
  // The notes differ in their ends. For wgs84:geo and wgs84:utm52 they point to the matching codes
  // 4326 and 32652; for wgs84:tm-east, which has no official equal, that advice is missing and the
  // note about the grid comes first. The second case runs from WGS84 to Bessel and gets the same
  // wording as the other direction.
  const std::vector<Case> cases{
      {{"--from", "bessel:tm-central", "--to", "wgs84:geo", "198056.4417", "451935.2860", "38.21"},
       "kcoord: note: between bessel and wgs84:geo the calculator runs its own three-parameter Molodensky shift, "
       "not the official transformation EPSG:5191: " + city_hall + "; for the official transformation use epsg:4326\n"},
      {{"--from", "wgs84:utm52", "--to", "bessel:geo", "321499.9577", "4159993.5381"},
       "kcoord: note: between bessel and wgs84:utm52 the calculator runs its own three-parameter Molodensky shift, "
       "not the official transformation EPSG:5191: " + city_hall + "; for the official transformation use epsg:32652\n"},
      {{"--from", "bessel:geo", "--to", "wgs84:tm-east", "129", "36"},
       "kcoord: note: wgs84:tm-east is the calculator's own grid on WGS84, not an official system: the nearest is "
       "EPSG:5183, and the same point lies 252 to 270 m apart in the two across South Korea\n"
       "kcoord: note: between bessel and wgs84:tm-east the calculator runs its own three-parameter Molodensky shift, "
       "not the official transformation EPSG:5191: " + city_hall + "\n"},
      // No shift runs: WGS84 on both sides, or PROJ's step from the calculator's datum.
      {{"--from", "wgs84:geo", "--to", "wgs84:utm52", "129", "36"}, ""},
      {{"--from", "wgs84:geo", "--to", "epsg:5186", "127", "37"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ProcessResult noted = Run(c.arguments);
    EXPECT_EQ(noted.status, 0) << noted.err;
    // The whole text is compared, so an extra note or a different order fails too, and in the last
    // two cases any note at all.
    EXPECT_EQ(noted.notes, c.notes);
    std::vector<std::string> quiet = c.arguments;
    // Placed in front because the arguments end with the point's values. The short form -q is
    // tried here, the long form in the test before.
    quiet.insert(quiet.begin(), "-q");
    const ProcessResult silent = Run(quiet);
    EXPECT_EQ(silent.notes, "");
    EXPECT_EQ(silent.out, noted.out);
  }
}

TEST_F(EpsgEndToEnd, ExplainPrintsTheLegsAndPROJsOperationAndExitsZero) {
  // No point and no file is given: --explain describes the conversion and ends without reading
  // input.
  const ProcessResult result = Run({"--from", "bessel:tm-central", "--to", "epsg:5186", "--explain"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The first of the steps: the calculator leaves its grid for its own geographic system, and PROJ
  // takes over from there.
  EXPECT_THAT(result.out, HasSubstr("1. bessel:tm-central to bessel:geo by the calculator"));
  // The operation is put together from two parts, so it has no code of its own and the parts are
  // named instead.
  EXPECT_THAT(result.out, HasSubstr("EPSG code: none of its own; its parts EPSG:5189, EPSG:5102\n"));
  EXPECT_THAT(result.out, HasSubstr("PROJ pipeline: +proj=pipeline "));
  const ProcessResult calculator = Run({"--from", "bessel:tm-central", "--to", "wgs84:utm52", "--explain"});
  EXPECT_EQ(calculator.status, 0);
  // The parameters of the calculator's own shift, shown since no PROJ operation takes part in this
  // conversion.
  EXPECT_THAT(calculator.out, HasSubstr("Molodensky shift, dX -128 m, dY 481 m, dZ 664 m"));
  // PROJ has no real transformation between these two datums. That is told as a warning on
  // standard error, and the explanation still ends with status 0.
  const ProcessResult ballpark = Run({"--from", "epsg:4162", "--to", "epsg:4019", "--explain"});
  EXPECT_EQ(ballpark.status, 0);
  EXPECT_THAT(ballpark.err, HasSubstr("kcoord: warning: PROJ knows no transformation from EPSG:4162 to EPSG:4019"));
}

TEST_F(EpsgEndToEnd, ListNamesTheOfficialKoreanCrsAsPROJsDatabaseDoes) {
  const ProcessResult result = Run({"--list"});
  EXPECT_EQ(result.status, 0);
  // The names are asked from the installed database rather than written here, so the test follows
  // whatever PROJ calls these systems.
  for (const int code : {4162, 4737, 5174, 5179, 5186, 2097, 32652}) {
    const crs_test::Pj crs(proj_create(oracle.context(), ("EPSG:" + std::to_string(code)).c_str()));
    char line[128];
    // A code such as "epsg:4162" is filled up to 18 characters, and one more space comes before
    // the name. The name's text belongs to crs, which therefore has to live until the line is
    // made.
    std::snprintf(line, sizeof line, "  %-18s %s\n", ("epsg:" + std::to_string(code)).c_str(), proj_get_name(crs.get()));
    EXPECT_THAT(result.out, HasSubstr(line));
  }
}

TEST_F(EpsgEndToEnd, ListNamesEachCalculatorSystemInKoreanWithTheNearestOfficialCrs) {
  ProcessResult result = Run({"--list"});
  EXPECT_EQ(result.status, 0);
  // Entries may be broken over several lines in the list, so they are joined before whole entries
  // are sought.
  result.out = testing_support::UnwrappedList(result.out);
  // Builds the official part of an entry, the code followed by PROJ's name in brackets. The result
  // is a string of its own, so it stays valid after crs is gone.
  const auto named = [this](int code) {
    const crs_test::Pj crs(proj_create(oracle.context(), ("EPSG:" + std::to_string(code)).c_str()));
    return "epsg:" + std::to_string(code) + " (" + proj_get_name(crs.get()) + ")";
  };
  EXPECT_THAT(result.out, HasSubstr("  bessel:geo         베셀 경위도; nearest official CRS: " + named(4162) + "\n"));
  EXPECT_THAT(result.out,
              HasSubstr("  bessel:tm-central  베셀 중부원점; nearest official CRS: " + named(5174) + "\n"));
  EXPECT_THAT(result.out, HasSubstr("  wgs84:tm-west      WGS84 서부원점; nearest official CRS: " + named(5180) + "\n"));
  EXPECT_THAT(result.out, HasSubstr("  wgs84:utm51        WGS84 UTM 51; nearest official CRS: " + named(32651) + "\n"));
  // KATEC has no official neighbour, so the entry says so instead of naming a distant one.
  EXPECT_THAT(result.out, HasSubstr("  bessel:katec       베셀 KATEC; no official CRS is near\n"));
  // Only the start is checked, which leaves open what is said about the nearest system.
  EXPECT_THAT(result.out, HasSubstr("  bessel:tm-east     베셀 동부원점; "));
}

}  // namespace
}  // namespace kcoord::cli

namespace kcoord::cli {
namespace {

// A point that is no place on the earth, going into PROJ or coming out of
// it, fails as it does between the calculator's systems.
struct NowhereCase {
  const char* name;
  // The test reads this by position: the first four are --from and --to with their systems, then
  // an optional "--", then the values.
  std::vector<std::string> arguments;
  const char* reason;  // the start of the failure's reason
};

// Found by GoogleTest when it prints a parameter, so a failure shows the case by its name.
void PrintTo(const NowhereCase& c, std::ostream* out) { *out << c.name; }

// Joins the fixture that runs the command with the parameter, so each case becomes a test of its
// own.
class NowhereThroughProj : public testing_support::KcoordTest, public testing::WithParamInterface<NowhereCase> {};

TEST_P(NowhereThroughProj, FailsTheSinglePointAndItsRowInAFile) {
  const NowhereCase& c = GetParam();
  std::vector<std::string> point = c.arguments;
  const ProcessResult single = Run(point);
  EXPECT_EQ(single.status, 1);
  // For a single point the reason follows the program's name; in the file it stands alone in the
  // error column.
  EXPECT_THAT(single.err, HasSubstr(std::string("kcoord: ") + c.reason));
  EXPECT_EQ(single.out, "");

  // The same point as the second row of a file, between two that convert.
  const bool geographic = c.arguments[1].rfind("epsg:4", 0) == 0;
  // Seven arguments with "--" in fifth place leave 7 - 5 = 2 values; six without it leave 6 - 4 =
  // 2. The next lines count back from the end to reach both.
  const std::size_t values = c.arguments.size() - (c.arguments[4] == "--" ? 5 : 4);
  const std::string x = c.arguments[c.arguments.size() - values];
  const std::string y = c.arguments[c.arguments.size() - values + 1];
  const std::string ordinary = geographic ? "127,37.5" : "200000,500000";
  WriteFile("points.csv", std::string(geographic ? "lon,lat\n" : "x,y\n") + ordinary + "\n" + x + "," + y + "\n" +
                              ordinary + "\n");
  // The "--" is left out, since a negative number in a cell cannot be taken for an option.
  const ProcessResult file = Run({c.arguments[0], c.arguments[1], c.arguments[2], c.arguments[3], "points.csv"});
  EXPECT_EQ(file.status, 1) << file.err;
  const Rows rows = ParseCsv(file.out);
  // The failed row does not end the run: the ordinary point after it is converted like the one
  // before it.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].back(), "");
  EXPECT_THAT(rows[2].back(), testing::StartsWith(c.reason));
  EXPECT_EQ(rows[2][0], "") << "no coordinates for a row that failed";
  EXPECT_EQ(rows[3].back(), "");
}

// The limits are 90 degrees of latitude and 540 of longitude, a turn and a half, so 541 is just
// beyond. The value -90.0000001 shows that nothing is rounded back to the pole. In the last two
// cases the impossible position arises between the two legs, once after PROJ and once after the
// calculator's inverse projection.
INSTANTIATE_TEST_SUITE_P(
    Legs, NowhereThroughProj,
    testing::Values(
        NowhereCase{"a latitude beyond the pole into PROJ",
                    {"--from", "epsg:4326", "--to", "epsg:4326", "127", "95"},
                    "no position on the earth: latitude 95.0000000000\u00b0 is beyond \u00b190\u00b0"},
        NowhereCase{"a longitude beyond a turn and a half into PROJ",
                    {"--from", "epsg:4326", "--to", "epsg:4326", "541", "37"},
                    "no position on the earth: longitude 541.0000000000\u00b0 is beyond \u00b1540\u00b0"},
        NowhereCase{"a latitude just south of the pole",
                    {"--from", "epsg:4326", "--to", "epsg:4326", "--", "127", "-90.0000001"},
                    "no position on the earth: latitude -90.0000001000\u00b0"},
        NowhereCase{"a Bessel latitude of 600000 degrees",
                    {"--from", "epsg:4004", "--to", "epsg:4326", "200000", "600000"},
                    "no position on the earth: latitude 600000.0000000000\u00b0"},
        NowhereCase{"PROJ's result beyond the pole into a calculator grid",
                    {"--from", "epsg:4326", "--to", "wgs84:tm-central", "127", "95"},
                    "no position on the earth: latitude 95.0000000000\u00b0"},
        NowhereCase{"the calculator's inverse projection far beyond its belt into PROJ",
                    {"--from", "bessel:tm-central", "--to", "epsg:4162", "1e8", "500000"},
                    "no position on the earth: "}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::cli
