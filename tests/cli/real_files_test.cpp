// The command on the files people have: what spreadsheets export (other
// delimiters, decimal commas, a byte order mark and CRLF, CP949, angle
// texts), missing data, results that name no place, its own output as input,
// and the misuses of the command line; each checked on the cells of the
// result and the exit status of the built executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "csv_text.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord_process.hpp"
#include "no_messages.hpp"

namespace kcoord::cli {
namespace {

using testing_support::KcoordTest;
using testing_support::ProcessResult;
using Rows = std::vector<std::vector<std::string>>;
namespace box = conversion::box;

// The columns a run adds after the ones it copies, in their fixed order. The tests of whole
// headers append this text to the copied names.
const std::string kOutputNames = "x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error";

// The output boxes, by column name, of the pipeline run on a fresh panel
// with `typed` boxes: what a converted row must hold.
std::map<std::string, std::string> Pipeline(std::int16_t from_ellipsoid, std::int16_t from_system,
                                            std::int16_t to_ellipsoid, std::int16_t to_system,
                                            const std::vector<std::pair<conversion::PanelField, std::string>>& typed) {
  conversion::ConversionPanel panel;
  panel.cboEllips = {from_ellipsoid, to_ellipsoid};
  panel.cboSystem = {from_system, to_system};
  // FieldText() gives access to the box itself, so the assignment types into the panel. Boxes that
  // are not listed keep the contents of a fresh panel.
  for (const auto& [field, text] : typed) conversion::FieldText(panel, field) = text;
  test_support::NoMessages sink;
  EXPECT_FALSE(conversion::cmdtrans_Click(panel, {".", sink}).has_value());
  // Ties each output column to its box. The names have to match kOutputNames, except for error,
  // which has no box because the command writes it.
  const std::vector<std::pair<std::string, conversion::PanelField>> outputs{
      {"x", box::kOutputX},         {"y", box::kOutputY},         {"z", box::kOutputZ},
      {"lon", box::kOutputLon},     {"lat", box::kOutputLat},     {"lon_d", box::kOutputLonDegrees},
      {"lon_m", box::kOutputLonMinutes}, {"lon_s", box::kOutputLonSeconds}, {"lat_d", box::kOutputLatDegrees},
      {"lat_m", box::kOutputLatMinutes}, {"lat_s", box::kOutputLatSeconds}};
  std::map<std::string, std::string> cells;
  for (const auto& [name, field] : outputs) cells[name] = conversion::FieldText(panel, field);
  return cells;
}

// A grid point of the central belt on Bessel to WGS84 geographic, and a
// Bessel geographic point to the central belt: the two conversions the
// cases use.
std::map<std::string, std::string> CentralToWgs84(const std::string& x, const std::string& y, const std::string& z) {
  return Pipeline(geodesy::kBessel, geodesy::kTmCentral, geodesy::kWgs84, geodesy::kGeographic,
                  {{box::kInputX, x}, {box::kInputY, y}, {box::kInputZ, z}});
}
std::map<std::string, std::string> GeographicToCentral(const std::string& lon_d, const std::string& lon_m,
                                                       const std::string& lon_s, const std::string& lat_d) {
  // Both sides are on Bessel, so this is a projection without a datum shift. The minutes and
  // seconds of the latitude are not typed, so the cases compared with it use whole degrees of
  // latitude.
  return Pipeline(geodesy::kBessel, geodesy::kGeographic, geodesy::kBessel, geodesy::kTmCentral,
                  {{box::kInputLonDegrees, lon_d}, {box::kInputLonMinutes, lon_m}, {box::kInputLonSeconds, lon_s},
                   {box::kInputLatDegrees, lat_d}});
}

const std::vector<std::string> kGrid{"--from", "bessel:tm-central", "--to", "wgs84:geo"};
// These are command line arguments. The system number of the same name is written
// geodesy::kGeographic throughout this file, which keeps the two apart.
const std::vector<std::string> kGeographic{"--from", "bessel:geo", "--to", "bessel:tm-central"};

// Takes the first list by value and extends the copy, so the shared lists above stay as they are
// for the next case.
std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The records of CSV text separated by `separator`.
Rows ParseWith(const std::string& text, char separator) {
  csv::CsvReader reader(csv::testing_support::ReadFrom(text), csv::CsvReader::kDefaultBufferSize, separator);
  csv::CsvRecords records;
  // The body is empty because each call adds the record it reads to the same records, and they are
  // taken out together afterwards.
  while (reader.ReadRecord(records)) {
  }
  return csv::testing_support::Fields(records);
}

// One cell of the result: row 1 is the first after the header.
struct Cell {
  std::size_t row;
  // Looked up by name in the header of the result, so a case does not depend on the column's
  // position.
  std::string column;
  std::string text;
};

// One run of the command and what it must give. The last two members have defaults, so most cases
// leave them out; a case that sets the separator but expects no particular message passes an empty
// message first.
struct FileCase {
  const char* name;
  std::string input;  ///< the bytes of in.csv
  std::vector<std::string> arguments;
  int status;
  // Left empty where the command refuses to run, since there are no rows to look at then.
  std::vector<Cell> cells;
  std::string message{};  ///< the first line of standard error, when not empty
  char separator = ',';  ///< of the output
};

// GoogleTest finds this function by its name and uses it to show a parameter, so a failure prints
// the case's name and not the bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

// The fixture supplies the scratch files and the run of the executable; the parameter supplies the
// case.
class RealFiles : public KcoordTest, public testing::WithParamInterface<FileCase> {};

TEST_P(RealFiles, GiveTheCellsAndTheExitStatusTheyShould) {
  const FileCase& c = GetParam();
  WriteFile("in.csv", c.input);
  // Written for all cases, although only the one with two input files names it. The case that
  // names b.csv relies on that file being absent.
  WriteFile("other.csv", "x,y\n");
  const ProcessResult result = Run(c.arguments);
  EXPECT_EQ(result.status, c.status) << result.err;
  // Only the first line is compared, so further lines of help or summary may follow it. A case
  // without a message leaves standard error unchecked.
  if (!c.message.empty()) {
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message);
  }
  const Rows rows = ParseWith(result.out, c.separator);
  for (const Cell& cell : c.cells) {
    SCOPED_TRACE("row " + std::to_string(cell.row) + ", column " + cell.column);
    // These two assertions stop the case before an index or an iterator past the end is used. With
    // no cells to check the loop does not run, so an empty output is fine for a refused command.
    ASSERT_LT(cell.row, rows.size()) << result.out;
    const auto column = std::find(rows[0].begin(), rows[0].end(), cell.column);
    ASSERT_NE(column, rows[0].end()) << result.out;
    // The position found in the header is used in the row. A row that is too short makes at()
    // throw, which fails the test instead of reading past the end.
    EXPECT_EQ(rows[cell.row].at(static_cast<std::size_t>(column - rows[0].begin())), cell.text);
  }
}

// The expected cells come from the conversion itself and not from typed digits, so the cases test
// that a file's texts reach the same boxes and that the results are written unchanged. These maps
// stand before the suites because objects at namespace scope are initialised in the order of their
// definitions.
const std::map<std::string, std::string> kCityHall = CentralToWgs84("198056.4417", "451935.2860", "");
// What the conversion gives when all three input boxes are empty; only the case with
// --empty-as-zero expects it, while without that option the same row fails.
const std::map<std::string, std::string> kAllZero = CentralToWgs84("", "", "");
// 127°00'10.405\" east, 38° north: the one position that the angle texts of the cases spell in
// different notations.
const std::map<std::string, std::string> kAngle = GeographicToCentral("127", "0", "10.405", "38");
// The boxes take a sign on each part: -126 - 59/60 - 50.5/3600 is about -126.99736°. In a single
// text one sign covers the whole angle, so -126 59 50.5 and 126°59'50.5\"W must both give this
// result.
const std::map<std::string, std::string> kWestAngle = GeographicToCentral("-126", "-59", "-50.5", "38");

// The output names separated by semicolons.
std::string Swapped(std::string names) {
  // The replacement may be blind because no column name contains a comma.
  std::replace(names.begin(), names.end(), ',', ';');
  return names;
}

// A number text with a decimal comma.
std::string Comma(std::string text) {
  // A number text has at most one point and no grouping, so 43.57 becomes 43,57 and nothing else
  // changes.
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// The error of a northing of 5e7 m, with the longitude it gives.
std::string NoPlace() {
  conversion::ConversionPanel panel;
  panel.cboEllips = {geodesy::kBessel, geodesy::kWgs84};
  panel.cboSystem = {geodesy::kTmCentral, geodesy::kGeographic};
  // Easting, northing and height as typed. The northing is the one under test; the easting is an
  // ordinary value.
  panel.txtco = {"200000", "5e7", ""};
  test_support::NoMessages sink;
  // The return value is left unused, unlike in Pipeline(): what matters is the longitude that the
  // conversion leaves in its output box, which the command quotes when it rejects the row.
  conversion::cmdtrans_Click(panel, {".", sink});
  return "no position on the earth: longitude " + conversion::FieldText(panel, box::kOutputLon) +
         "\u00b0 is beyond \u00b1540\u00b0";
}

INSTANTIATE_TEST_SUITE_P(
    TheIssuesTable, RealFiles,
    testing::Values(
        // No silent zeros: an empty coordinate cell is missing data.
        FileCase{"an all empty row fails", "id,x,y,z\nP1,,,\n", With(kGrid, {"in.csv"}), 1,
                 {{1, "id", "P1"}, {1, "lon", ""}, {1, "error", "y: empty"}}},
        FileCase{"an empty x fails", "id,x,y\nP1,,451935.2860\n", With(kGrid, {"in.csv"}), 1,
                 {{1, "error", "x: empty"}}},
        FileCase{"an empty lon fails", "lon,lat\n,38\n", With(kGeographic, {"in.csv"}), 1,
                 {{1, "error", "lon: empty"}}},
        FileCase{"an empty lat_d fails, empty minutes and seconds are 0",
                 "lon_d,lon_m,lon_s,lat_d,lat_m,lat_s\n127,0,10.405,,,\n127,,10.405,38,,\n", With(kGeographic, {"in.csv"}),
                 1, {{1, "error", "lat_d: empty"}, {2, "x", GeographicToCentral("127", "", "10.405", "38").at("x")}}},
        FileCase{"empty as zero gives the window's rule", "id,x,y,z\nP1,,,\n",
                 With(kGrid, {"--empty-as-zero", "in.csv"}), 0, {{1, "lon", kAllZero.at("lon")}, {1, "error", ""}}},
        // No position on the earth.
        FileCase{"a northing of 5e7 m is no place", "x,y\n200000,5e7\n200000,1e300\n", With(kGrid, {"in.csv"}), 1,
                 {{1, "lon", ""}, {1, "error", NoPlace()}, {2, "error", NoPlace()}}},
        FileCase{"a latitude beyond the pole is no place", "lon,lat\n127,90.5\n",
                 With({"--from", "bessel:geo", "--to", "bessel:geo"}, {"in.csv"}), 1,
                 {{1, "error", "no position on the earth: latitude 90.5000000000\u00b0 is beyond \u00b190\u00b0"}}},
        FileCase{"a point far from Korea is converted and counted", "id,lon,lat\nA,127,38\nTokyo,139.69,35.69\n",
                 With({"--from", "bessel:geo", "--to", "bessel:geo"}, {"in.csv"}), 0,
                 {{2, "lon", "139.6900000000"}, {2, "error", ""}},
                 "kcoord: warning: 1 of 2 rows lie far outside South Korea and its seas (122\u00b0E to 133\u00b0E, "
                 "31\u00b0N to 40\u00b0N), converted all the same: line 3"},
        // Columns by choice.
        FileCase{"capital names", "ID,X,Y\nP1,198056.4417,451935.2860\n", With(kGrid, {"in.csv"}), 0,
                 {{1, "ID", "P1"}, {1, "lon", kCityHall.at("lon")}, {1, "lat", kCityHall.at("lat")}}},
        FileCase{"names with blanks", "id, x ,y \nP1,198056.4417,451935.2860\n", With(kGrid, {"in.csv"}), 0,
                 {{1, "lon", kCityHall.at("lon")}}},
        FileCase{"the northing called X", "ID,X,Y\nP1,451935.2860,198056.4417\n",
                 With(kGrid, {"--x", "Y", "--y", "X", "in.csv"}), 0, {{1, "lon", kCityHall.at("lon")}}},
        FileCase{"a named column that is missing", "ID,X,Y\nP1,1,2\n", With(kGrid, {"--x", "East", "in.csv"}), 2, {},
                 "kcoord: in.csv: the header has no column \"East\" (given for x); its columns are \"ID\", \"X\", \"Y\": --x "
                 "NAME and --y NAME read columns of other names, and --encoding tells the file's encoding"},
        // Excel's CSV: other delimiters, decimal commas, the byte order mark
        // and CRLF.
        FileCase{"a semicolon file without a delimiter named", "id;x;y\nP1;198056,4417;451935,2860\n",
                 With(kGrid, {"in.csv"}), 2, {},
                 "kcoord: in.csv: the header has no column \"x\" (a grid input needs x,y); with --delimiter ; it has them"},
        FileCase{"a tab file without a delimiter named", "id\tx\ty\nP1\t1\t2\n", With(kGrid, {"in.csv"}), 2, {},
                 "kcoord: in.csv: the header has no column \"x\" (a grid input needs x,y); with --delimiter tab it has them"},
        FileCase{"a semicolon file with decimal commas", "id;x;y\nP1;198056,4417;451935,2860\nP2;1,2,3;4\n",
                 With(kGrid, {"--delimiter", ";", "in.csv"}), 1,
                 {{1, "lon", kCityHall.at("lon")}, {2, "error", "x: \"1,2,3\" is not a number"}}, "", ';'},
        FileCase{"a decimal comma written", "id;x;y\nP1;198056,4417;451935.2860\n",
                 With(kGrid, {"--delimiter", ";", "--decimal-comma", "in.csv"}), 0,
                 {{1, "lon", Comma(kCityHall.at("lon"))}, {1, "lat_s", Comma(kCityHall.at("lat_s"))}}, "", ';'},
        FileCase{"a tab file", "id\tx\ty\nP1\t198056,4417\t451935.2860\n",
                 With(kGrid, {"--delimiter", "tab", "in.csv"}), 0, {{1, "lon", kCityHall.at("lon")}}, "", '\t'},
        FileCase{"a tab written backslash t", "id\tx\ty\nP1\t198056.4417\t451935.2860\n",
                 With(kGrid, {"--delimiter", "\\t", "in.csv"}), 0, {{1, "lon", kCityHall.at("lon")}}, "", '\t'},
        FileCase{"a decimal comma with commas between the fields", "x,y\n1,2\n",
                 With(kGrid, {"--decimal-comma", "in.csv"}), 2, {},
                 "kcoord: --decimal-comma needs --delimiter ; or tab: the comma separates the fields"},
        FileCase{"an unknown delimiter", "x,y\n1,2\n", With(kGrid, {"--delimiter", "|", "in.csv"}), 2, {},
                 "kcoord: --delimiter takes , ; or tab, not \"|\""},
        // Angle texts in lon and lat cells.
        FileCase{"angle texts", "id,lon,lat\nA,127°00'10.405\"E,38\nB,\"127d00'10.405\"\"\",38N\nC,127:00:10.405,38\n"
                 "D,127 00 10.405,38:00:00\nE,-126 59 50.5,38\nF,126°59'50.5\"W,38\n",
                 With(kGeographic, {"in.csv"}), 0,
                 {{1, "x", kAngle.at("x")}, {1, "lat_s", kAngle.at("lat_s")}, {2, "x", kAngle.at("x")}, {2, "y", kAngle.at("y")},
                  {3, "x", kAngle.at("x")}, {4, "x", kAngle.at("x")}, {4, "y", kAngle.at("y")}, {5, "x", kWestAngle.at("x")},
                  {5, "lon", kWestAngle.at("lon")}, {6, "x", kWestAngle.at("x")}, {6, "error", ""}}},
        FileCase{"a text that is no angle", "lon,lat\n127°75',38\n127°30'E,38E\n", With(kGeographic, {"in.csv"}), 1,
                 {{1, "error", "lon: \"127°75'\" is not a number"}, {2, "error", "lat: \"38E\" is not a number"}}},
        // Chaining: kcoord's own output, and a reason in its error column.
        FileCase{"its own output with a failed row",
                 "id,x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error\n"
                 "P1,198056.4417,451935.2860,,1,2,3,4,5,6,7,8,\n"
                 "P2,,,,,,,,,,,,\"x: \"\"19942O.19\"\" is not a number\"\n",
                 With(kGrid, {"in.csv"}), 1,
                 {{1, "lon", kCityHall.at("lon")}, {2, "x", ""}, {2, "error", "x: \"19942O.19\" is not a number"}}},
        FileCase{"keep input copies the columns read", "id,x,y\nP1,198056.4417,451935.2860\n",
                 With(kGrid, {"--keep-input", "in.csv"}), 0,
                 {{1, "in_x", "198056.4417"}, {1, "in_y", "451935.2860"}, {1, "x", ""}, {1, "lon", kCityHall.at("lon")}}},
        // Usage: a file comes alone.
        FileCase{"two files", "x,y\n1,2\n", With(kGrid, {"in.csv", "other.csv"}), 2, {},
                 "kcoord: one input file at a time, not 2: in.csv, other.csv"},
        FileCase{"a file and a value", "x,y\n1,2\n", With(kGrid, {"in.csv", "500000"}), 2, {},
                 "kcoord: a file (in.csv) and values together: give one file, or the values of one point"},
        FileCase{"a file name that is not there with a value", "x,y\n1,2\n", With(kGrid, {"b.csv", "500000"}), 2, {},
                 "kcoord: a file (b.csv) and values together: give one file, or the values of one point"},
        FileCase{"a column name for a point", "", With(kGrid, {"--x", "E", "1", "2"}), 2, {},
                 "kcoord: --x names a column of a file, not a value of a point"},
        FileCase{"a geographic column of a grid input", "x,y\n1,2\n", With(kGrid, {"--lon", "E", "in.csv"}), 2, {},
                 "kcoord: --lon names a column of a geographic input, and --from is not one"},
        FileCase{"an unknown encoding", "x,y\n1,2\n", With(kGrid, {"--encoding", "latin1", "in.csv"}), 2, {},
                 "kcoord: unknown encoding \"latin1\" for --encoding (utf-8, utf-16, cp949 or its other names ms949, uhc, "
                 "x-windows-949 and euc-kr)"},
        // The single point as a row of CSV; a bad value fails the point.
        FileCase{"a point as a row of CSV", "", With(kGrid, {"--csv", "198056.4417", "451935.2860"}), 0,
                 {{1, "x", ""}, {1, "lon", kCityHall.at("lon")}, {1, "error", ""}}},
        FileCase{"a point as CSV with a bad value", "", With(kGrid, {"--csv", "198056.4417", "45193S"}), 1,
                 {{1, "lon", ""}, {1, "error", "y: \"45193S\" is not a number"}}},
        FileCase{"a point of angle texts", "", With(kGeographic, {"--csv", "127°00'10.405\"E", "38N"}), 0,
                 {{1, "x", kAngle.at("x")}, {1, "y", kAngle.at("y")}}}),
    test_support::CaseName());

// Korean notation in cells and on the command line, and the forms of the
// output's angles.
INSTANTIATE_TEST_SUITE_P(
    KoreanNotation, RealFiles,
    testing::Values(
        FileCase{"Korean angle texts",
                 "id,lon,lat\nA,127도00분10.405초,북위 38도\nB,동경 127도 0분 10.405초,38\nC,126도59분50.5초 서,38도 북\n",
                 With(kGeographic, {"in.csv"}), 0,
                 {{1, "x", kAngle.at("x")}, {1, "y", kAngle.at("y")}, {2, "x", kAngle.at("x")},
                  {3, "x", kWestAngle.at("x")}, {3, "lon", kWestAngle.at("lon")}}},
        FileCase{"a Korean text that is no angle", "lon,lat\n127도60분,38\n127도,남위 38도 북\n",
                 With(kGeographic, {"in.csv"}), 1,
                 {{1, "error", "lon: \"127도60분\" is not a number"}, {2, "error", "lat: \"남위 38도 북\" is not a number"}},
                 "kcoord: 2 of 2 rows failed (lines 2, 3); see their error column"},
        FileCase{"a point of Korean angle texts", "", With(kGeographic, {"--csv", "127도00분10.405초", "38"}), 0,
                 {{1, "x", kAngle.at("x")}, {1, "y", kAngle.at("y")}}},
        FileCase{"seconds with two decimals", "id,x,y\nP1,198056.4417,451935.2860\n",
                 With(kGrid, {"--dms-decimals", "2", "in.csv"}), 0,
                 {{1, "lon", kCityHall.at("lon")}, {1, "lon_s", "43.57"}, {1, "lat_s", "10.90"}, {1, "error", ""}}},
        FileCase{"one text for each angle", "id,x,y\nP1,198056.4417,451935.2860\nP2,1x,2\n",
                 With(kGrid, {"--dms-text", "in.csv"}), 1,
                 {{1, "lon_s", kCityHall.at("lon_s")},
                  {1, "lon_dms", "126°58'" + kCityHall.at("lon_s") + "\"E"},
                  {1, "lat_dms", "37°34'" + kCityHall.at("lat_s") + "\"N"},
                  {1, "error", ""},
                  {2, "lon_dms", ""},
                  {2, "error", "x: \"1x\" is not a number"}}},
        FileCase{"one text for each angle with a decimal comma", "id;x;y\nP1;198056,4417;451935,2860\n",
                 With(kGrid, {"--dms-text", "--delimiter", ";", "--decimal-comma", "--dms-decimals", "1", "in.csv"}), 0,
                 {{1, "lon_s", "43,6"}, {1, "lon_dms", "126°58'43,6\"E"}, {1, "lat_dms", "37°34'10,9\"N"}}, "", ';'},
        FileCase{"too many decimals", "x,y\n1,2\n", With(kGrid, {"--dms-decimals", "11", "in.csv"}), 2, {},
                 "kcoord: --dms-decimals: a number of decimals from 0 to 10, not \"11\" (see --help)"},
        FileCase{"one text for each angle of a point printed", "", With(kGrid, {"--dms-text", "1", "2"}), 2, {},
                 "kcoord: --dms-text adds the columns lon_dms and lat_dms: for a single point it needs --csv"}),
    test_support::CaseName());

TEST_F(KcoordTest, KeepsTheByteOrderMarkAndTheCrlfOfExcelsUtf8) {
  // The file starts with the three bytes of the UTF-8 mark. The quoted name contains a comma, so
  // it must be quoted again on output or the row would gain a field.
  WriteFile("in.csv", "\xEF\xBB\xBFid,이름,x,y\r\nP1,\"서울, 시청\",198056.4417,451935.2860\r\nP2,과천,12x,1\r\n");
  const ProcessResult result = Run(With(kGrid, {"in.csv"}));
  EXPECT_EQ(result.status, 1);
  const std::map<std::string, std::string> cells = kCityHall;
  // The header keeps id and the name column but not the input's x and y: they were read as
  // coordinates, and the output columns of those names take their place.
  std::string expected = "\xEF\xBB\xBFid,이름," + kOutputNames + "\r\nP1,\"서울, 시청\",";
  // Each cell is followed by a comma, and the last of these commas stands before the error field,
  // which is empty in a converted row.
  for (const std::string name : {"x", "y", "z", "lon", "lat", "lon_d", "lon_m", "lon_s", "lat_d", "lat_m", "lat_s"}) {
    expected += cells.at(name) + ",";
  }
  // In the failed row the eleven result fields are empty. The reason contains quotation marks, so
  // the field is quoted and the marks inside it are doubled.
  expected += "\r\nP2,과천,,,,,,,,,,,,\"x: \"\"12x\"\" is not a number\"\r\n";
  EXPECT_EQ(result.out, expected);
  // LF in, LF out, and no mark where there was none.
  WriteFile("lf.csv", "id,x,y\nP1,198056.4417,451935.2860\n");
  // Starting with the letter i proves that no mark was added. The x that follows is the first
  // output column, as the input's own x was not copied.
  EXPECT_EQ(Run(With(kGrid, {"lf.csv"})).out.substr(0, 5), "id,x,");
  EXPECT_EQ(Run(With(kGrid, {"lf.csv"})).out.find('\r'), std::string::npos);
}

TEST_F(KcoordTest, ReadsAndWritesCp949AndCopiesBytesThatAreNotUtf8) {
  // "점,이름,x,y" / "1,서울,..." in CP949: the output keeps the bytes of the
  // Hangul, the messages are UTF-8.
  const std::string point = "\xC1\xA1", seoul = "\xBC\xAD\xBF\xEF", name = "\xC0\xCC\xB8\xA7";
  // The second data row has Hangul bytes inside its x cell, so its error text has to quote them.
  WriteFile("in.csv", point + "," + name + ",x,y\r\n1," + seoul + ",198056.4417,451935.2860\r\n2," + seoul +
                          ",12" + seoul + ",1\r\n");
  // Two names for the encoding and a spelling in capitals must all give the same result.
  for (const std::string encoding : {"cp949", "euc-kr", "CP949"}) {
    const ProcessResult result = Run(With(kGrid, {"--encoding", encoding, "in.csv"}));
    EXPECT_EQ(result.status, 1) << result.err;
    // The header is cut at the carriage return, so this also needs the CRLF of the input to be
    // kept.
    EXPECT_EQ(result.out.substr(0, result.out.find('\r')), point + "," + name + "," + kOutputNames);
    const Rows rows = ParseWith(result.out, ',');
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1], seoul);
    // Index 5 is lon: two copied columns come first, then x, y and z.
    EXPECT_EQ(rows[1][5], kCityHall.at("lon"));
    // The error cell quotes the cell, in the file's encoding.
    EXPECT_EQ(rows[2].back(), "x: \"12" + seoul + "\" is not a number");
  }
  // Bytes that are not CP949: a one-line error naming the line and offset.
  WriteFile("bad.csv", "x,y\n1,2\n\xC9\xA1,3\n");
  const ProcessResult bad = Run(With(kGrid, {"--encoding", "cp949", "bad.csv"}));
  EXPECT_EQ(bad.status, 2);
  // The offset counts from 0 over the whole file: x,y and 1,2 take four bytes each with their line
  // ends, so the third line starts at byte 8.
  EXPECT_EQ(bad.err, "kcoord: bad.csv is not CP949 text: line 3, byte offset 8: 0xC9 0xA1 is not a CP949 character\n");
  // UTF-8, the default, takes every byte as it is.
  WriteFile("latin.csv", "name,x,y\nS\xE9oul \xFF,198056.4417,451935.2860\n");
  // Neither 0xE9 followed by a letter nor 0xFF is valid UTF-8. The run still succeeds, because a
  // column that is only copied passes through byte for byte.
  const ProcessResult latin = Run(With(kGrid, {"latin.csv"}));
  EXPECT_EQ(latin.status, 0);
  EXPECT_EQ(ParseWith(latin.out, ',').at(1).at(0), "S\xE9oul \xFF");
}

TEST_F(KcoordTest, AnEpsgRunReadsAndWritesTheFilesAsACalculatorRunDoes) {
  // Angle texts, a semicolon file with decimal commas and CRLF, missing
  // data: the same rows as the six columns give, in the file's dialect.
  WriteFile("texts.csv", "id;lon;lat\r\nA;127°00'10,405\"E;38N\r\nB;;38\r\n");
  // The same two points as in texts.csv with the angle split into six columns; row B lacks its
  // longitude in both files.
  WriteFile("columns.csv", "id;lon_d;lon_m;lon_s;lat_d;lat_m;lat_s\r\nA;127;0;10,405;38;0;0\r\nB;;;;38;;\r\n");
  // Decimal commas are read here with the semicolon alone; --decimal-comma is about how numbers
  // are written.
  const std::vector<std::string> epsg{"--from", "bessel:geo", "--to", "epsg:5186", "--delimiter", ";"};
  const ProcessResult texts = Run(With(epsg, {"texts.csv"}));
  const ProcessResult columns = Run(With(epsg, {"columns.csv"}));
  // Row B fails in both files, so 1 is the expected status, and row A is converted nevertheless.
  EXPECT_EQ(texts.status, 1) << texts.err;
  EXPECT_EQ(columns.status, 1) << columns.err;
  const Rows a = ParseWith(texts.out, ';');
  const Rows b = ParseWith(columns.out, ';');
  ASSERT_EQ(a.size(), 3u) << texts.out;
  ASSERT_EQ(b.size(), 3u) << columns.out;
  // The whole rows are compared, so both ways of giving the angle must produce identical texts.
  EXPECT_EQ(a[1], b[1]);
  // Index 1 is x. Without this check two rows of empty results would also count as equal.
  EXPECT_NE(a[1][1], "");
  // The reason names the column that the file really has: lon for an angle text, lon_d for split
  // columns.
  EXPECT_EQ(a[2].back(), "lon: empty");
  EXPECT_EQ(b[2].back(), "lon_d: empty");
  // The cut includes the line feed, so the comparison covers the semicolons and the carriage
  // return before it.
  EXPECT_EQ(texts.out.substr(0, texts.out.find('\n') + 1), "id;" + Swapped(kOutputNames) + "\r\n");
}

// A number text as a count of units of its last digit: "-12.3456" is
// -123456.
long long LastDigitUnits(std::string text) {
  // Two counts can be compared only if both texts have the same number of decimals. An empty text
  // makes std::stoll throw, so the cells of a failed row must not be passed in.
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  return std::stoll(text);
}

// The cells of `rows` under `column`, after the header.
std::vector<std::string> Column(const Rows& rows, const std::string& column) {
  // For a name that is missing the position equals the width of the header, and at() below then
  // throws for a row of that width.
  const auto at = static_cast<std::size_t>(std::find(rows.at(0).begin(), rows.at(0).end(), column) - rows[0].begin());
  std::vector<std::string> cells;
  // Starts at 1 to skip the header, so cell 0 of the result belongs to the first data row.
  for (std::size_t row = 1; row < rows.size(); ++row) cells.push_back(rows[row].at(at));
  return cells;
}

TEST_F(KcoordTest, TwoRunsGiveWhatOneRunGivesAndAFailedRowStaysFailed) {
  // Points near 127°E, the central belt's meridian, where neither belt nor
  // zone magnifies what the first run rounds; every chain stays on Bessel
  // or shifts once, as the single run does.
  std::string input = "id,lon,lat,z,note\n";
  // The longitudes run from 126.95 to 127.0475, the latitudes from 33.5 to 38.18 and the heights
  // from 10 to 49. The note holds a quoted comma, which must survive two passes through the reader
  // and the writer.
  for (int i = 0; i < 40; ++i) {
    char row[96];
    std::snprintf(row, sizeof row, "P%d,%.9f,%.9f,%d,\"n, %d\"\n", i, 126.95 + 0.0025 * i, 33.5 + 0.12 * i, 10 + i, i);
    input += row;
  }
  // The longitude has a letter O in place of a digit, so this last row fails and the runs below
  // end with status 1.
  input += "P40,127.0O1,37,,typo\n";
  WriteFile("points.csv", input);
  struct Chain {
    std::string first, middle, last;
  };
  // Two chains pass from geographic coordinates through a grid, and the third passes from a grid
  // through geographic coordinates, so both kinds of output serve as input to a second run.
  for (const Chain& chain : {Chain{"bessel:geo", "bessel:tm-central", "wgs84:utm52"},
                             Chain{"bessel:geo", "bessel:tm-central", "bessel:tm-east"},
                             Chain{"bessel:tm-west", "bessel:geo", "bessel:tm-east"}}) {
    SCOPED_TRACE(chain.first + " -> " + chain.middle + " -> " + chain.last);
    // A grid start is the points in that grid, from a run of their own.
    std::string start = "points.csv";
    // Status 1 is right here too, because of the typo row. That row goes into start.csv with empty
    // coordinates and its reason in the error column.
    if (chain.first != "bessel:geo") {
      const ProcessResult grid = Run({"--from", "bessel:geo", "--to", chain.first, "points.csv"});
      ASSERT_EQ(grid.status, 1) << grid.err;
      WriteFile("start.csv", grid.out);
      start = "start.csv";
    }
    const ProcessResult one = Run({"--from", chain.first, "--to", chain.last, start});
    // The first half of the chain writes to a file, which the next run reads exactly as the
    // command left it, added columns included.
    const ProcessResult first = Run({"--from", chain.first, "--to", chain.middle, start, "-o", "middle.csv"});
    const ProcessResult second = Run({"--from", chain.middle, "--to", chain.last, "middle.csv"});
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_EQ(second.status, 1) << second.err;
    const Rows direct = csv::testing_support::ParseCsv(one.out);
    const Rows chained = csv::testing_support::ParseCsv(second.out);
    // The same header, no name twice: the output columns of the first run
    // are read or dropped, not copied.
    EXPECT_EQ(chained.at(0), direct.at(0));
    // Asserted because the loop below uses one row number for both tables.
    ASSERT_EQ(chained.size(), direct.size());
    EXPECT_EQ(Column(chained, "note"), Column(direct, "note"));
    for (const std::string name : {"x", "y", "z"}) {
      const std::vector<std::string> a = Column(direct, name);
      const std::vector<std::string> b = Column(chained, name);
      // The loop stops one short of the end: the last row is the failed one, and its empty cells
      // are not numbers.
      for (std::size_t row = 0; row + 1 < a.size(); ++row) {
        // The middle file holds rounded numbers, so the end results may differ by one unit of the
        // last digit: 12.3456 against 12.3457 passes, against 12.3458 fails.
        EXPECT_LE(std::llabs(LastDigitUnits(a[row]) - LastDigitUnits(b[row])), 1) << name << " of row " << row + 1;
      }
    }
    // The typo fails the first run, and so every run after it.
    EXPECT_EQ(Column(chained, "error").back(), "lon: \"127.0O1\" is not a number");
    // The reason still speaks of lon even where the second run reads x and y, which shows that it
    // was carried over and not found anew; the coordinates have to stay empty with it.
    EXPECT_EQ(Column(chained, "x").back(), "");
  }
}

}  // namespace
}  // namespace kcoord::cli
