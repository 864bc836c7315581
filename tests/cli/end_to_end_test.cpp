// The command as scripts use it: files in, CSV out, exit status, messages,
// the output file's atomic replacement, and --jobs.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/io/available_cpus.hpp"
#include "kcoord/csv/text_encoding.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "csv_text.hpp"
#include "first_cpu_only.hpp"
#include "kcoord_process.hpp"
#include "list_text.hpp"

namespace kcoord::cli {
namespace {

using csv::testing_support::ParseCsv;
using testing_support::KcoordTest;
using testing_support::ProcessResult;
using Rows = std::vector<std::vector<std::string>>;

// Runs the kcoord program as a separate process on small files and compares standard output,
// messages and exit status with what a script relies on. Tests share this conversion and the
// column list after it, add their own arguments through With, and read CSV output back through
// ParseCsv. The expected statuses are 0 for a run without failures, 1 when a row or the single
// point failed, and 2 when the run itself had to stop. Comparisons between two runs are by whole
// output, so a single differing byte fails them.
const std::vector<std::string> kGridToGeographic{"--from", "bessel:tm-central", "--to", "wgs84:geo"};
// The twelve columns that follow the copied ones, in this order. With one copied column, x is at
// index 1 and error, the last, at index 12, which is why the tests reach it with back().
const std::string kOutputColumns = "x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error";

// Takes the first list by value, so a shared constant such as kGridToGeographic stays as it was
// and calls can be nested.
std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The first line of `text`, for the one-line messages.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Tests compare Files() with an exact set of names, so a file that a test leaves in its directory,
// even a temporary one, makes such a comparison fail.
class EndToEnd : public KcoordTest {};

// The coordinate columns x and y sit between the others in the header, so taking them out has to
// close the gaps without reordering or requoting what remains.
TEST_F(EndToEnd, CopiesOtherColumnsFaithfullyAroundTheCoordinates) {
  // The P1 row has a comma, doubled quotes and a CRLF inside quoted cells. The P2 row has an empty
  // cell and a bare quote at the end of an unquoted cell, which is text and opens nothing.
  WriteFile("in.csv",
            "\xEF\xBB\xBF" "id,x,\"name, place\",y,\"say \"\"q\"\"\"\r\n"
            "P1,200000,\"Seoul, \"\"Jung\"\"\",500000,\"two\r\nlines\"\r\n"
            "P2,190000,,450000,5'30\"\r\n");
  const ProcessResult result = Run(With(kGridToGeographic, {"in.csv"}));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The byte order mark and the CRLF line ends of the input are kept.
  EXPECT_EQ(FirstLine(result.out), "\xEF\xBB\xBF" "id,\"name, place\",\"say \"\"q\"\"\"," + kOutputColumns + "\r");
  const Rows rows = ParseCsv(result.out);
  // The input has four CRLF line ends but three rows with the header, because one of the line ends
  // lies inside a quoted cell of P1.
  ASSERT_EQ(rows.size(), 3u);
  // Indices 0 to 2 are the copied columns, so the output columns start at 3 with x and 4 with y.
  EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 3),
            (std::vector<std::string>{"P1", "Seoul, \"Jung\"", "two\r\nlines"}));
  EXPECT_EQ(std::vector<std::string>(rows[2].begin(), rows[2].begin() + 3),
            (std::vector<std::string>{"P2", "", "5'30\""}));
  // A geographic output leaves x and y empty.
  EXPECT_EQ(rows[1][3], "");
  EXPECT_EQ(rows[1][4], "");
  EXPECT_EQ(rows[1].back(), "");
}

// No row means no failure, hence status 0. Both input columns are coordinates, so nothing is
// copied and the header has no leading comma.
TEST_F(EndToEnd, AHeaderAloneGivesTheOutputHeaderAlone) {
  WriteFile("in.csv", "x,y\n");
  const ProcessResult result = Run(With(kGridToGeographic, {"in.csv"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kOutputColumns + "\n");
}

// The decimal form and the degrees, minutes and seconds form are chosen from the header alone,
// with no option. A z column with an empty cell has to act like no z column at all.
TEST_F(EndToEnd, BothGeographicFormsAndAMissingZGiveTheSamePoint) {
  WriteFile("decimal.csv", "id,lon,lat\nA,127.5,37.25\n");
  // 127 degrees 30 minutes is 127 + 30/60 = 127.5, and 37 degrees 15 minutes is 37.25. These
  // values are exact in binary, so the two runs can be compared as text.
  WriteFile("dms.csv", "id,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,z\nA,127,30,0,37,15,0,\n");
  const std::vector<std::string> geographic{"--from", "bessel:geo", "--to", "wgs84:utm52"};
  const ProcessResult decimal = Run(With(geographic, {"decimal.csv"}));
  const ProcessResult dms = Run(With(geographic, {"dms.csv"}));
  EXPECT_EQ(decimal.status, 0) << decimal.err;
  EXPECT_EQ(dms.status, 0) << dms.err;
  // The equal headers also show that z was taken as a coordinate: had it been copied like id, the
  // second output would have one more column.
  EXPECT_EQ(decimal.out, dms.out);
  const Rows rows = ParseCsv(decimal.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[1][1], "");  // x of the grid output
  EXPECT_EQ(rows[1].back(), "");
}

TEST_F(EndToEnd, ABadCellFailsItsRowOnlyWithExitStatusOne) {
  // Row A is the origin of the grid: 127 degrees and 10.405 seconds is 127 + 10.405/3600 =
  // 127.0028902778, which must give x = 200000. Row B has a number with a letter after it, which
  // must not be read as 12.
  WriteFile("in.csv", "id,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s\nA,127,0,10.405,38,0,0\nB,127,0,0,38,0,12x\nC,128,0,0,37,0,0\n");
  const ProcessResult result = Run({"--from", "bessel:geo", "--to", "bessel:tm-central", "in.csv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "kcoord: 1 of 3 rows failed (line 3); see their error column\n");
  const Rows rows = ParseCsv(result.out);
  ASSERT_EQ(rows.size(), 4u);
  // The failed row keeps its place and its copied cell. The eleven coordinate columns are empty
  // and the last one names the column and quotes the cell.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"B", "", "", "", "", "", "", "", "", "", "", "",
                                               "lat_s: \"12x\" is not a number"}));
  EXPECT_EQ(rows[1][1], "200000.0000");
  EXPECT_NE(rows[3][1], "");
}

TEST_F(EndToEnd, TheFailureSummaryNamesTheFirstFailedLinesWhateverTheJobs) {
  // File lines, not rows: a quoted cell over two lines and an empty line
  // come before the second failure; the last failures lie batches later.
  std::string input = "id,x,y\nA,1,bad\n\"B\nb\",200000,500000\n\nC,x,1\n";
  for (int i = 0; i < 3000; ++i) input += i % 700 == 699 ? "D,,1\n" : "E,200000,500000\n";
  WriteFile("in.csv", input);
  // With four jobs a later batch may finish before an earlier one, yet the lines have to be named
  // in file order.
  for (const std::string jobs : {"1", "4"}) {
    const ProcessResult result = Run(With(kGridToGeographic, {"--jobs", jobs, "in.csv"}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kcoord: 6 of 3003 rows failed (lines 2, 6, 706, 1406, 2106, ...); see their error column\n")
        << jobs;
  }
}

TEST_F(EndToEnd, EngineMessagesGoToStandardErrorWithTheLine) {
  // The northing of the second row is so far out that the iteration for the latitude does not
  // converge. The row is still converted and counts as no failure, hence status 0 below.
  WriteFile("in.csv", "x,y\n200000,500000\n200000,-12036942424457.387\n");
  const ProcessResult result = Run({"--from", "bessel:tm-central", "--to", "bessel:geo", "in.csv"});
  EXPECT_EQ(result.status, 0);
  // The engine's message comes first, with the line of its row, and the warning that sums up the
  // whole file comes after it.
  EXPECT_EQ(result.err,
            "kcoord: line 3: Latitude failed to converge\n"
            "kcoord: warning: 1 of 2 rows lie far outside South Korea and its seas (122\u00b0E to 133\u00b0E, "
            "31\u00b0N to 40\u00b0N), converted all the same: line 3\n");
  EXPECT_EQ(ParseCsv(result.out).size(), 3u);
}

TEST_F(EndToEnd, ReadsStandardInputWithoutAFileOrWithDash) {
  WriteFile("in.csv", "x,y\n200000,500000\n");
  WriteFile("expected.csv", "");
  // The run on a named file is the reference; the other two must give the same bytes from standard
  // input. The second argument of Run names the file that is fed to it.
  const ProcessResult from_file = Run(With(kGridToGeographic, {"in.csv"}));
  const ProcessResult no_file = Run(kGridToGeographic, "in.csv");
  const ProcessResult dash = Run(With(kGridToGeographic, {"-"}), "in.csv");
  EXPECT_EQ(no_file.status, 0);
  EXPECT_EQ(no_file.out, from_file.out);
  EXPECT_EQ(dash.out, from_file.out);
}

TEST_F(EndToEnd, UsageInputAndOutputErrorsExitTwoWithOneLineAndNoOutputFile) {
  WriteFile("in.csv", "id,x\nP1,200000\n");
  WriteFile("empty.csv", "");
  WriteFile("open.csv", "x,y\n1,\"2\n");
  WriteFile("good.csv", "x,y\n1,2\n");
  // An empty message means that the wording is left open and just the status, the single line and
  // the absence of output are checked.
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Several cases name a wrong system together with in.csv, whose header is also unusable. The
  // expected message is about the system, so systems are checked before the header is read.
  const std::vector<Case> cases{
      {{"--from", "bessel:tm-centre", "--to", "wgs84:geo", "in.csv", "-o", "out.csv"},
       "kcoord: unknown system \"bessel:tm-centre\" for --from: did you mean bessel:tm-central? (ELLIPSOID:SYSTEM "
       "or epsg:CODE, e.g. bessel:tm-central or epsg:5186; see --list)"},
      {{"--from", "bessel:tm-central", "--to", "wgs84", "in.csv", "-o", "out.csv"},
       "kcoord: unknown system \"wgs84\" for --to: did you mean wgs84:geo? (ELLIPSOID:SYSTEM or epsg:CODE, e.g. "
       "bessel:tm-central or epsg:5186; see --list)"},
      {{"--from", "tm-central", "--to", "wgs84:geo", "in.csv", "-o", "out.csv"},
       "kcoord: unknown system \"tm-central\" for --from: did you mean bessel:tm-central or wgs84:tm-central? "
       "(ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or epsg:5186; see --list)"},
      {{"--from", "mercator", "--to", "wgs84:geo", "in.csv", "-o", "out.csv"},
       "kcoord: unknown system \"mercator\" for --from (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or "
       "epsg:5186; see --list)"},
      {{"--to", "wgs84:geo", "in.csv", "-o", "out.csv"},
       "kcoord: --from is required (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central)"},
      {{"--from", "epsg:99999", "--to", "wgs84:geo", "good.csv", "-o", "out.csv"},
       "kcoord: no CRS EPSG:99999 in PROJ's database"},
      {{"--from", "bessel:geo", "--to", "EPSG:1135", "good.csv", "-o", "out.csv"},
       "kcoord: EPSG:1135 is an area, a datum and a transformation, not a coordinate reference system"},
      {{"--from", "epsg:4978", "--to", "epsg:4326", "1", "2", "3"},
       "kcoord: EPSG:4978 (WGS 84) is a geocentric CRS, not a geographic or projected one"},
      {{"--from", "epsg:51 86", "--to", "epsg:4326", "good.csv"},
       "kcoord: \"epsg:51 86\": an EPSG code is a number, e.g. epsg:5186"},
      {With(kGridToGeographic, {"in.csv", "-o", "out.csv"}),
       "kcoord: in.csv: the header has no column \"y\" (a grid input needs x,y); its columns are \"id\", \"x\": --x NAME "
       "and --y NAME read columns of other names, and --encoding tells the file's encoding"},
      {With(kGridToGeographic, {"missing.csv", "-o", "out.csv"}),
       "kcoord: cannot open missing.csv: No such file or directory"},
      {With(kGridToGeographic, {"empty.csv", "-o", "out.csv"}), "kcoord: empty.csv: the input is empty: a header row is needed"},
      {With(kGridToGeographic, {"open.csv", "-o", "out.csv"}), "kcoord: open.csv: line 2: a quoted field is not closed"},
      {With(kGridToGeographic, {"good.csv", "-o", "no/such/dir/out.csv"}),
       "kcoord: cannot create a temporary file beside no/such/dir/out.csv: No such file or directory"},
      {With(kGridToGeographic, {"good.csv", "-o", "."}), "kcoord: cannot write .: it is a directory"},
      {With(kGridToGeographic, {"--jobs", "0", "in.csv"}), ""},
      {With(kGridToGeographic, {"--bogus"}), ""},
      {With(kGridToGeographic, {"200000", "500000", "1", "2"}),
       "kcoord: a grid point takes x y [z], not 4 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Needed before the next check: for an empty string, size() - 1 wraps round to npos, which is
    // also what find returns, and the comparison would pass.
    ASSERT_FALSE(result.err.empty());
    // The first newline is the last character, so the message is exactly one line and is ended.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    if (!c.message.empty()) {
      EXPECT_EQ(FirstLine(result.err), c.message);
    }
    // The four inputs and nothing else: neither out.csv nor a temporary file may be left behind.
    // The set holds for each case in turn because no case may add to it.
    EXPECT_EQ(Files(), (std::set<std::string>{"in.csv", "empty.csv", "open.csv", "good.csv"}));
  }
}

// The two halves differ in the kind of failure. A malformed file stops the run and leaves the old
// output alone, while a bad cell fails one row and the new file still takes the old one's place.
TEST_F(EndToEnd, OutputFileIsReplacedOnlyBySuccess) {
  WriteFile("out.csv", "old contents\n");
  // Many rows convert before the malformed line is reached.
  std::string broken = "x,y\n";
  for (int i = 0; i < 5000; ++i) broken += "200000,500000\n";
  broken += "1,\"2\n";
  WriteFile("broken.csv", broken);
  const ProcessResult failed = Run(With(kGridToGeographic, {"broken.csv", "-o", "out.csv", "--jobs", "3"}));
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(ReadFile("out.csv"), "old contents\n");
  // The temporary file has to be removed on failure as well, not just left unused.
  EXPECT_EQ(Files(), (std::set<std::string>{"broken.csv", "out.csv"}));

  WriteFile("in.csv", "x,y\n200000,500000\n1,bad\n");
  const ProcessResult partial = Run(With(kGridToGeographic, {"in.csv", "-o", "out.csv"}));
  EXPECT_EQ(partial.status, 1);  // some rows failed: still a complete file
  EXPECT_EQ(partial.out, "");
  // The header and both rows are there: the row that failed is written with its error rather than
  // dropped.
  EXPECT_EQ(ParseCsv(ReadFile("out.csv")).size(), 3u);
  EXPECT_EQ(Files(), (std::set<std::string>{"broken.csv", "in.csv", "out.csv"}));

  // A new file gets the permissions of any new file, not the temporary's.
  const ProcessResult fresh = Run(With(kGridToGeographic, {"in.csv", "-o", "new.csv"}));
  EXPECT_EQ(fresh.status, 1);
  // The word struct is needed because stat is also the name of the function called next.
  struct stat info {};
  ASSERT_EQ(::stat(Path("new.csv").c_str(), &info), 0);
  // The mask can be read only by setting another one, so it is set to 0 for a moment and put back
  // at once. No file may be created in between.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022, for example, this is 0644. The & 0777 removes the bits for the file type,
  // which st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(EndToEnd, JobsGiveTheOutputOfOneJobByteForByte) {
  // Enough rows for many batches, with failures and engine messages spread
  // through them.
  std::mt19937_64 random(7);
  // The ranges are metres of easting and northing. The values need not be the same on every
  // library, since all runs below read the one file written here.
  std::uniform_real_distribution<double> x(120000, 320000), y(-40000, 640000);
  std::string input = "id,x,y,z\n";
  for (int i = 0; i < 30000; ++i) {
    input += 'P';
    input += std::to_string(i);
    input += ',';
    // Row 5 is the first to fail, then row 1002 and so on. Row 9 is the first with the northing
    // that makes the engine speak, so both kinds of message occur many batches apart.
    if (i % 997 == 5) {
      input += "12x,1,\n";
    } else if (i % 4099 == 9) {
      input += "200000,-12036942424457.387,\n";
    } else {
      input += std::to_string(x(random)) + "," + std::to_string(y(random)) + "," + std::to_string(i % 50) + "\n";
    }
  }
  WriteFile("in.csv", input);
  const std::vector<std::string> conversion{"--from", "bessel:tm-central", "--to", "wgs84:utm52", "in.csv"};
  const ProcessResult one = Run(With(conversion, {"--jobs", "1"}));
  EXPECT_EQ(one.status, 1);
  // The header and 30000 rows: failed rows are in the output too, so the count does not depend on
  // how many failed.
  EXPECT_EQ(ParseCsv(one.out).size(), 30001u);
  for (const std::string jobs : {"2", "4", "13"}) {
    const ProcessResult many = Run(With(conversion, {"--jobs", jobs}));
    EXPECT_EQ(many.status, 1) << jobs;
    // A plain comparison keeps both outputs, 30001 rows each, out of the failure message;
    // EXPECT_EQ would print them.
    EXPECT_TRUE(many.out == one.out) << "--jobs " << jobs << " differs from --jobs 1";
    // The messages have to come in file order too, not in the order in which the jobs finish.
    EXPECT_EQ(many.err, one.err) << jobs;
  }
  const ProcessResult default_jobs = Run(conversion);
  EXPECT_TRUE(default_jobs.out == one.out);
}

// `count` grid rows of every form a file may hold, over many batches and
// reader buffers, each ended by CR LF: quoted cells over lines, so that
// lines and rows part; empty lines; Hangul; rows that fail, and rows that
// make the engine speak, naming their lines.
std::string RowsOfEveryForm(int count) {
  std::string rows = "id,x,y,note\r\n";
  for (int i = 0; i < count; ++i) {
    if (i % 11 == 4) rows += "\r\n";
    rows += 'P';
    rows += std::to_string(i);
    rows += ',';
    rows += i % 97 == 5 ? "12x" : std::to_string(150000 + 23 * i);
    rows += ",";
    // Row 9 is the first to make the engine speak. The other coordinates grow steadily, so no two
    // ordinary rows are alike and a swapped pair would show.
    rows += i % 1013 == 9 ? "-12036942424457.387" : std::to_string(300000 + 41 * i);
    rows += i % 7 == 3 ? ",\"서울\r\n중구, \"\"시청\"\"\"\r\n" : ",과천\r\n";
  }
  return rows;
}

TEST_F(EndToEnd, JobsGiveWhatOneJobGivesForRowsOfEveryFormAndForAFaultLate) {
  // A fault after many batches: the output stops after the same row and the
  // message names the same line, whatever the jobs.
  const std::string rows = RowsOfEveryForm(4000);
  std::string cp949;
  // Append adds the converted bytes to cp949, which starts empty. The Hangul gets other bytes than
  // in UTF-8, while digits, commas and line ends stay the same.
  csv::TextEncoder(csv::Encoding::kCp949).Append(rows, cp949);
  // Counts each newline, including those in quoted cells and on empty lines, as the command counts
  // lines. A row added after the text therefore starts on line lines + 1.
  const std::size_t lines = static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n'));
  struct Input {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    int status;
    std::string error;  // the message's end, for a fault
  };
  // The first two inputs end with status 1 because of their cells "12x". Each of the others adds
  // one last row that stops the run with status 2, after all the good rows. The row of 300 letters
  // exceeds the limit of 200, which the earlier rows stay below.
  const std::vector<Input> inputs{
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + rows, {}, 1, ""},
      {"CP949", cp949, {"--encoding", "cp949"}, 1, ""},
      {"a quoted field not closed", rows + "P,1,\"2\r\n", {}, 2,
       "line " + std::to_string(lines + 1) + ": a quoted field is not closed\n"},
      {"bytes that are not CP949", cp949 + "P,1,2,\xC9\xA1\r\n", {"--encoding", "cp949"}, 2,
       "0xC9 0xA1 is not a CP949 character\n"},
      {"a row longer than --max-line", rows + "P,1,2," + std::string(300, 'n') + "\r\n", {"--max-line", "200"}, 2,
       "line " + std::to_string(lines + 1) + ": the row is longer than 200 bytes (--max-line raises the limit)\n"},
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.name);
    WriteFile("in.csv", input.bytes);
    // The list ends with --jobs and no value, so each run adds only its number.
    const std::vector<std::string> conversion =
        With(With({"--from", "bessel:tm-central", "--to", "wgs84:utm52", "in.csv"}, input.options), {"--jobs"});
    const ProcessResult one = Run(With(conversion, {"1"}));
    EXPECT_EQ(one.status, input.status) << one.err;
    // For the two inputs without a fault the expected end is empty, so this line checks nothing
    // there.
    EXPECT_TRUE(one.err.ends_with(input.error)) << one.err;
    // Standard output keeps the rows written before a fault, unlike a file given with -o. The
    // added columns make the output longer than the input text.
    EXPECT_GT(one.out.size(), rows.size()) << "the rows before the fault are written";
    for (const std::string jobs : {"2", "8"}) {
      const ProcessResult many = Run(With(conversion, {jobs}));
      EXPECT_EQ(many.status, one.status) << jobs;
      EXPECT_TRUE(many.out == one.out) << "--jobs " << jobs << " differs from --jobs 1";
      EXPECT_EQ(many.err, one.err) << jobs;
    }
  }
}

TEST_F(EndToEnd, TheDefaultJobsAreTheCpusItMayRunOn) {
  {
    // kcoord inherits the mask, as under taskset -c.
    const test_support::FirstCpuOnly one_cpu;
    EXPECT_EQ(Run({"--print-jobs"}).out, "1\n");
    EXPECT_EQ(Run({"--print-jobs", "--jobs", "3"}).out, "3\n") << "--jobs wins over the default";
  }
  // AvailableCpus is asked in the test process, whose mask kcoord inherits, so both count the same
  // CPUs. The object that narrows the mask is gone by now.
  EXPECT_EQ(Run({"--print-jobs"}).out, std::to_string(io::AvailableCpus()) + "\n");
}

TEST_F(EndToEnd, ASinglePointPrintsTheOutputBoxes) {
  // Seven values are three for the longitude, three for the latitude and the height. The point is
  // the origin of the grid, so x and y are its round offsets.
  const ProcessResult grid = Run({"--from", "bessel:geo", "--to", "bessel:tm-central", "127", "0", "10.405", "38", "0", "0", "12.5"});
  EXPECT_EQ(grid.status, 0) << grid.err;
  EXPECT_EQ(grid.out,
            "x    200000.0000\n"
            "y    500000.0000\n"
            "z    12.5000\n"
            "lon  127.0028902778  127\u00b0 0' 10.40500\"\n"
            "lat  38.0000000000  38\u00b0 0' 0.00000\"\n");
  // The -- keeps -126.5 from being read as an option. Two values mean decimal degrees and no
  // height, which is shown as 0. The minus sign stands once, before the degrees, and a geographic
  // output has no x and y lines.
  const ProcessResult geographic = Run({"--from", "bessel:geo", "--to", "bessel:geo", "--", "-126.5", "37.25"});
  EXPECT_EQ(geographic.status, 0) << geographic.err;
  EXPECT_EQ(geographic.out,
            "z    0.0000\n"
            "lon  -126.5000000000  -126\u00b0 30' 0.00000\"\n"
            "lat  37.2500000000  37\u00b0 15' 0.00000\"\n");
  // A single point has no error column, so its failure goes to standard error and nothing is
  // printed. The value is named y from its position.
  const ProcessResult bad = Run({"--from", "bessel:tm-central", "--to", "wgs84:geo", "200000", "5e5x"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "kcoord: y: \"5e5x\" is not a number\n");
}

TEST_F(EndToEnd, ASinglePointTakesKoreanAnglesAndPrintsTheSecondsAsked) {
  const std::vector<std::string> geographic{"--from", "bessel:geo", "--to", "bessel:tm-central"};
  const ProcessResult boxes = Run(With(geographic, {"127", "0", "10.405", "38", "0", "0"}));
  // The whole angle is one argument here, so two values are enough; the plain 38 beside it shows
  // that each value may have its own form.
  const ProcessResult korean = Run(With(geographic, {"127도00분10.405초", "38"}));
  EXPECT_EQ(korean.status, 0) << korean.err;
  EXPECT_EQ(korean.out, boxes.out);
  const ProcessResult worded = Run(With(geographic, {"동경 127도 0분 10.405초", "북위 38도"}));
  EXPECT_EQ(worded.out, boxes.out);
  // Seconds have to stay below 60: the value is refused rather than carried into the next minute.
  const ProcessResult bad = Run(With(geographic, {"127도00분60초", "38"}));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "kcoord: lon: \"127도00분60초\" is not a number\n");

  // 0.246 degrees is 14.76 minutes, and 0.76 minutes is 45.6 seconds. The sign has to survive on a
  // degree figure of 0. The option changes the seconds only; the decimal degrees keep ten places.
  const ProcessResult two = Run({"--from", "bessel:geo", "--to", "bessel:geo", "--dms-decimals", "2", "--", "-0.246", "37.5"});
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.out,
            "z    0.0000\n"
            "lon  -0.2460000000  -0\u00b0 14' 45.60\"\n"
            "lat  37.5000000000  37\u00b0 30' 0.00\"\n");
}

// A command of a transcript ("$ kcoord ...") and the lines shown after it.
struct Step {
  // The words after the "$ ", including any NAME=VALUE in front of the command.
  std::vector<std::string> words;
  std::string shown;
};

// The steps of the indented blocks of the README's section on the command.
std::vector<Step> ReadmeTranscript() {
  std::ifstream readme(KCOORD_README);
  std::vector<Step> steps;
  bool in_section = false;
  for (std::string line; std::getline(readme, line);) {
    // Each heading of this level switches the section on or off. A deeper heading starts with
    // "###" and does not match, so it leaves the state alone.
    if (line.starts_with("## ")) in_section = line == "## Command line: kcoord" || line == "## Korean messages";
    // Prose and empty lines are skipped, so an empty line within a block is missing from what the
    // step shows.
    if (!in_section || !line.starts_with("    ")) continue;
    line.erase(0, 4);
    if (line.starts_with("$ ")) {
      Step& step = steps.emplace_back();
      // Words are split at white space without any regard for quotes, so an example with a quoted
      // argument cannot be replayed.
      std::istringstream words(line.substr(2));
      for (std::string word; words >> word;) step.words.push_back(word);
    } else if (!steps.empty()) {
      // An indented line without "$ " belongs to the last command, even if prose lies between
      // them.
      steps.back().shown += line + "\n";
    }
  }
  return steps;
}

TEST_F(EndToEnd, TheReadmeExamplesPrintWhatTheyShow) {
  // "cat" of a file not yet there gives the example's input; of one that
  // is, the file it must hold. A command shows its standard output and
  // error; NAME=VALUE words before it are its environment, with the
  // catalogues the build made.
  const std::vector<Step> steps = ReadmeTranscript();
  // Without this, an unreadable README or a renamed heading would give no steps and the loop would
  // pass without testing anything.
  ASSERT_GE(steps.size(), 4u);
  // The step is a copy because its leading words are removed below. Steps share one directory and
  // build on each other's files, so their order matters.
  for (Step step : steps) {
    SCOPED_TRACE(testing::PrintToString(step.words));
    std::vector<std::string> environment;
    while (!step.words.empty() && step.words.front().find('=') != std::string::npos) {
      environment.push_back(step.words.front());
      step.words.erase(step.words.begin());
    }
    const bool cat = step.words.size() == 2 && step.words[0] == "cat";
    ASSERT_TRUE(cat || (!step.words.empty() && step.words[0] == "kcoord")) << "a step this test cannot replay";
    if (cat) {
      // The second cat of a name checks what a command made of the file, for example an output
      // written with -o.
      if (Files().count(step.words[1]) == 0) {
        WriteFile(step.words[1], step.shown);
      } else {
        EXPECT_EQ(ReadFile(step.words[1]), step.shown);
      }
      continue;
    }
    const auto in_environment = [&environment] {
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("KCOORD_LOCALEDIR", KCOORD_CATALOGUES, 1);
      // Applied last, so an example can override the two defaults. putenv keeps the pointer and
      // makes no copy, so the strings in environment have to outlive the run.
      for (const std::string& assignment : environment) ::putenv(const_cast<char*>(assignment.c_str()));
    };
    // Notes come first, as a terminal shows them: they are written before
    // any row.
    const ProcessResult result = Run({step.words.begin() + 1, step.words.end()}, "", in_environment);
    EXPECT_EQ(result.notes + result.out + result.err, step.shown);
  }
}

TEST_F(EndToEnd, SystemNamesAreReadInAnyCase) {
  const ProcessResult lower = Run({"--from", "bessel:tm-central", "--to", "wgs84:utm52", "198056.4417", "451935.2860"});
  const ProcessResult upper = Run({"--from", "BESSEL:TM-CENTRAL", "--to", "Wgs84:Utm52", "198056.4417", "451935.2860"});
  EXPECT_EQ(upper.status, 0) << upper.err;
  EXPECT_EQ(upper.out, lower.out);
  // The notes name systems, so equal notes show that they use the usual spelling and not the one
  // typed.
  EXPECT_EQ(upper.notes, lower.notes);
}

TEST_F(EndToEnd, HelpNamesEveryKoreanColumnName) {
  const ProcessResult help = Run({"--help"});
  // Goes through the table the command's library holds, so a name added there fails this test
  // until the help has it.
  for (const batch::KoreanColumnName& korean : batch::kKoreanColumnNames) {
    EXPECT_NE(help.out.find(korean.name), std::string::npos) << korean.name;
  }
}

TEST_F(EndToEnd, ListAndHelpDescribeTheInterface) {
  const ProcessResult list = Run({"--list"});
  EXPECT_EQ(list.status, 0);
  // The list is unwrapped first, since this definition is too long to be sought in wrapped text.
  // Its lon_0 is 127 + 10.405/3600 degrees.
  EXPECT_NE(testing_support::UnwrappedList(list.out).find("  bessel:tm-central  +proj=tmerc +lat_0=38 +lon_0=127.002890277778 +k=1 +x_0=200000 "
                          "+y_0=500000 +a=6377397.155 +b=6356078.96325 +units=m +no_defs\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("no EPSG code matches any of these exactly"), std::string::npos);
  const ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Each topic has to stand in the help without a line break inside it, the long column list
  // included.
  for (const char* topic : {"--from", "--to", "--jobs", "--output", "--list", "lon_d,lon_m,lon_s,lat_d,lat_m,lat_s",
                            kOutputColumns.c_str(), "Exit status", "200000 500000", "a device or a pipe",
                            "--max-line", "lone CR", "symbolic link", "128 + the signal's number",
                            "affinity mask", "cgroup v2 CPU quota", "--axes", "survey", "--dms-decimals",
                            "--dms-text", "lon_dms", "utf-16", "ms949", "x-windows-949", "동경 127도 0분 10.405초",
                            "axes look swapped", "did you mean"}) {
    EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
  }
}

}  // namespace
}  // namespace kcoord::cli
