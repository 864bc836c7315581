// The command on the files Korean users have: Korean column names, UTF-16
// (Excel's "유니코드 텍스트") of either byte order, CP949 told by its header,
// every name of the encodings, and files without the expected columns. The
// digits are those of the same rows in UTF-8: an encoding changes no number.
#include <iconv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "csv_text.hpp"
#include "kcoord_process.hpp"

namespace kcoord::cli {
namespace {

using testing_support::KcoordTest;
using testing_support::ProcessResult;

// Options that read grid coordinates and write geographic ones. The tests add their further
// options and the file name behind these through With().
const std::vector<std::string> kGrid{"--from", "bessel:tm-central", "--to", "bessel:geo"};

// Takes `arguments` by value, so appending leaves shared lists such as kGrid as they were. Calls
// nest, as in With(With(kGrid, encoding), {"in.csv"}), and the order of the additions is the order
// on the command line.
std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// `text` converted by the system's iconv, the oracle of the encodings.
std::string Converted(const std::string& text, const char* from, const char* to) {
  // iconv_open() wants the target encoding first, the reverse of this function's own parameter
  // order.
  const iconv_t converter = ::iconv_open(to, from);
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  // Four bytes of room for each byte of input, so the single iconv() call below does not run out
  // of output space: ASCII grows from one byte to two in UTF-16. The extra four keep the buffer
  // from being empty when `text` is.
  std::string out(4 * text.size() + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* at = out.data();
  std::size_t out_left = out.size();
  // iconv() moves `at` forward and counts `out_left` down as it writes. It returns -1 for input it
  // can't read or a character the target lacks, which fails the calling test here instead of
  // giving it a wrong expectation.
  EXPECT_NE(::iconv(converter, &in, &in_left, &at, &out_left), static_cast<std::size_t>(-1));
  ::iconv_close(converter);
  // What is left over was never written, so it is cut off. The 8 bytes of "x,y\n1,2\n" get a
  // buffer of 36; as UTF-16LE they fill 16, `out_left` is 20, and 36 - 20 = 16 bytes stay.
  out.resize(out.size() - out_left);
  return out;
}

// A survey record as Korean Excel saves it, with the window's captions;
// its second row is short, and fails.
const std::string kRecord =
    "번호,이름,X-좌표(m),Y-좌표(m),표고\r\nBM-01,\"서울, 시청\",198056.4417,451935.2860,38.21\r\nBM-02,과천,1\r\n";
// The same in kcoord's own names.
const std::string kPlainRecord =
    "번호,이름,x,y,z\r\nBM-01,\"서울, 시청\",198056.4417,451935.2860,38.21\r\nBM-02,과천,1\r\n";

class KoreanFiles : public KcoordTest {};

TEST_F(KoreanFiles, AreReadByTheirColumnNames) {
  WriteFile("korean.csv", kRecord);
  WriteFile("plain.csv", kPlainRecord);
  const ProcessResult korean = Run(With(kGrid, {"korean.csv"}));
  const ProcessResult plain = Run(With(kGrid, {"plain.csv"}));
  // Status 1 goes with a run that wrote its output although a row failed, here the short BM-02.
  // The refused files further down end with 2.
  EXPECT_EQ(korean.status, 1) << korean.err;
  // The header row is compared too, so the captions read as x, y and z must leave no trace in the
  // output.
  EXPECT_EQ(korean.out, plain.out);
  // Row 0 is the header and row 1 is BM-01, whose quoted comma doesn't split the cell, so row 2 is
  // BM-02. A failed row carries its reason in the last column.
  EXPECT_EQ(csv::testing_support::ParseCsv(korean.out).at(2).back(), "the row has 3 fields, the header 5");
  // A cell at fault is named by its column.
  WriteFile("typo.csv", "X좌표,Y좌표\n12x,1\n");
  EXPECT_EQ(csv::testing_support::ParseCsv(Run(With(kGrid, {"typo.csv"})).out).at(1).back(),
            "X좌표: \"12x\" is not a number");
}

TEST_F(KoreanFiles, InUtf16OfEitherByteOrderAreWrittenBackSo) {
  WriteFile("plain.csv", kPlainRecord);
  const std::string expected = Run(With(kGrid, {"plain.csv"})).out;
  // One byte order: `iconv` goes to Converted(), and `mark` is put in front by hand, because iconv
  // writes no byte order mark when the encoding's name already states the order.
  struct Form {
    const char* name;
    const char* iconv;
    std::string mark;
  };
  for (const Form& form : {Form{"UTF-16LE", "UTF-16LE", "\xFF\xFE"}, Form{"UTF-16BE", "UTF-16BE", "\xFE\xFF"}}) {
    SCOPED_TRACE(form.name);
    WriteFile("in.csv", form.mark + Converted(kRecord, "UTF-8", form.iconv));
    // The expected output is the UTF-8 result in the input's encoding, beginning with the same
    // mark as the input.
    const std::string written = form.mark + Converted(expected, "UTF-8", form.iconv);
    // With no option the mark alone has to tell the encoding; with plain "UTF-16" it still has to
    // tell the byte order.
    for (const std::vector<std::string>& encoding :
         {std::vector<std::string>{}, std::vector<std::string>{"--encoding", "UTF-16"}}) {
      const ProcessResult result = Run(With(With(kGrid, encoding), {"in.csv"}));
      EXPECT_EQ(result.status, 1) << result.err;
      // Comparing inside EXPECT_TRUE makes a failure report just false, without printing two long
      // UTF-16 strings.
      EXPECT_TRUE(result.out == written);
      EXPECT_EQ(result.notes, "");
    }
    // From a pipe as from a file.
    const ProcessResult piped = Run(kGrid, "in.csv");
    // Here in.csv was the second argument of Run(), so kcoord got it as standard input, with no
    // file name and no --encoding among its arguments.
    EXPECT_TRUE(piped.out == written);
  }
}

TEST_F(KoreanFiles, InUtf16AreRefusedWithTheLineOfACharacterThatIsNone) {
  // A high surrogate without its pair, on line 3.
  WriteFile("broken.csv", "\xFF\xFE" + Converted("x,y\n1,2\n", "UTF-8", "UTF-16LE") + std::string("\x00\xD8", 2) +
                              Converted(",3\n", "UTF-8", "UTF-16LE"));
  // The stray unit is the bytes 00 D8, that is U+D800, followed by a comma where a low surrogate
  // would have to be. Its std::string was built with an explicit length because the leading zero
  // byte would otherwise end it at once.
  const ProcessResult broken = Run(With(kGrid, {"broken.csv"}));
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.err,
            "kcoord: broken.csv is not UTF-16LE text: line 3, byte offset 18: 0x00 0xD8 is not a UTF-16LE character\n");
  // The name "utf-16" leaves the byte order open, so a file without a mark is refused rather than
  // read with a guessed order.
  WriteFile("unmarked.csv", Converted("x,y\n1,2\n", "UTF-8", "UTF-16LE"));
  const ProcessResult unmarked = Run(With(kGrid, {"--encoding", "utf-16", "unmarked.csv"}));
  EXPECT_EQ(unmarked.status, 2);
  EXPECT_EQ(unmarked.err,
            "kcoord: unmarked.csv is not UTF-16 text: it does not begin with a byte order mark (0xFF 0xFE or 0xFE "
            "0xFF)\n");
}

TEST_F(KoreanFiles, InCp949AreToldByTheirHeaderWithANote) {
  WriteFile("in.csv", Converted(kRecord, "UTF-8", "CP949"));
  WriteFile("plain.csv", kPlainRecord);
  // The expected bytes come from the UTF-8 twin of the file, turned into CP949, since the output
  // keeps the encoding that was found for the input.
  const std::string written = Converted(Run(With(kGrid, {"plain.csv"})).out, "UTF-8", "CP949");
  const ProcessResult found = Run(With(kGrid, {"in.csv"}));
  EXPECT_EQ(found.status, 1) << found.err;
  EXPECT_TRUE(found.out == written);
  EXPECT_EQ(found.notes,
            "kcoord: note: in.csv: the header is not UTF-8 but CP949, so the file is read and written as CP949 "
            "(--encoding utf-8 takes its bytes as they are)\n");
  // -q silences the note about the guessed encoding.
  EXPECT_EQ(Run(With(kGrid, {"-q", "in.csv"})).notes, "");
  // Every name of CP949 reads it as such, without a note.
  for (const std::string name : {"cp949", "MS949", "uhc", "x-windows-949", "EUC-KR"}) {
    const ProcessResult named = Run(With(kGrid, {"--encoding", name, "in.csv"}));
    EXPECT_TRUE(named.out == written) << name;
    EXPECT_EQ(named.notes, "") << name;
  }
  // UTF-8 asked for takes the bytes as they are: no Korean name is found.
  const ProcessResult bytes = Run(With(kGrid, {"--encoding", "utf-8", "in.csv"}));
  EXPECT_EQ(bytes.status, 2);
  // Just the beginning is compared. In the messages of the next test the file's own column names
  // follow at this point, and here those would be CP949 bytes.
  EXPECT_TRUE(bytes.err.starts_with("kcoord: in.csv: the header has no column \"x\" (a grid input needs x,y)"))
      << bytes.err;
}

TEST_F(KoreanFiles, WithoutTheColumnsNameWhatTheyHaveAndHowToReadThem) {
  // `what` labels the case in a failure, `bytes` is the whole content of in.csv, and `arguments`
  // lacks the file name, which the loop below appends.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases{
      {"other names", "점번호,동,북\n1,198056.4417,451935.2860\n", kGrid,
       "kcoord: in.csv: the header has no column \"x\" (a grid input needs x,y); its columns are \"점번호\", \"동\", "
       "\"북\": --x NAME and --y NAME read columns of other names, and --encoding tells the file's encoding\n"},
      {"a geographic input", "점,lon\n1,127\n", {"--from", "bessel:geo", "--to", "bessel:tm-central"},
       "kcoord: in.csv: the header has no column \"lat\" (a geographic input needs lon,lat or "
       "lon_d,lon_m,lon_s,lat_d,lat_m,lat_s); its columns are \"점\", \"lon\": --lon NAME and --lat NAME (or --lon-d "
       "NAME ... --lat-s NAME) read columns of other names, and --encoding tells the file's encoding\n"},
      {"no header", "198056.4417,451935.2860,38.21\n198056.4417,451935.2860,38.21\n", kGrid,
       "kcoord: in.csv: the first line holds values, not column names (\"198056.4417\", \"451935.2860\", \"38.21\"): "
       "the file needs a header row such as x,y\n"},
      {"a Korean name twice", "X좌표,X-좌표(m),Y좌표\n1,2,3\n", kGrid,
       "kcoord: in.csv: the header names columns \"X좌표\" and \"X-좌표(m)\", which both mean x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("in.csv", c.bytes);
    const ProcessResult result = Run(With(c.arguments, {"in.csv"}));
    EXPECT_EQ(result.status, 2);
    // A header that can't be used stops the run before anything is written, so not even a header
    // row may appear.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
  }
}

// The cells of `text`'s rows under `column`.
std::vector<std::string> Column(const std::string& text, const std::string& column) {
  const auto rows = csv::testing_support::ParseCsv(text);
  // A column that is missing gives the index one past the header's last cell. at() below then
  // throws for a row no longer than the header, and the test fails instead of comparing wrong
  // cells.
  const auto at = static_cast<std::size_t>(std::find(rows.at(0).begin(), rows.at(0).end(), column) - rows[0].begin());
  std::vector<std::string> cells;
  for (std::size_t row = 1; row < rows.size(); ++row) cells.push_back(rows[row].at(at));
  return cells;
}

class SurveyAxes : public KcoordTest {};

TEST_F(SurveyAxes, ReadAndWriteXAsTheNorthingInFilesAndPoints) {
  // Both files hold the same two points, here with the northing under X and below with the easting
  // under x. BM-02 has an empty height, which must not count as a failure: the status expected is
  // 0.
  WriteFile("survey.csv", "점,X좌표,Y좌표,표고\nBM-01,451935.2860,198056.4417,38.21\nBM-02,436040.7730,199420.1903,\n");
  WriteFile("easting.csv", "점,x,y,z\nBM-01,198056.4417,451935.2860,38.21\nBM-02,199420.1903,436040.7730,\n");
  for (const std::string to : {"bessel:tm-east", "epsg:5187"}) {
    SCOPED_TRACE(to);
    const std::vector<std::string> conversion{"--from", "bessel:tm-central", "--to", to};
    const ProcessResult survey = Run(With(conversion, {"--axes", "survey", "survey.csv"}));
    const ProcessResult easting = Run(With(conversion, {"easting.csv"}));
    EXPECT_EQ(survey.status, 0) << survey.err;
    EXPECT_EQ(survey.err, "");
    // The height and the geographic columns don't depend on the axes, so they must agree name by
    // name; x and y are compared crosswise after this.
    for (const std::string column : {"z", "lon", "lat", "lat_s"}) {
      EXPECT_EQ(Column(survey.out, column), Column(easting.out, column)) << column;
    }
    EXPECT_EQ(Column(survey.out, "x"), Column(easting.out, "y"));
    EXPECT_EQ(Column(survey.out, "y"), Column(easting.out, "x"));
  }
  const std::vector<std::string> point{"--from", "bessel:tm-central", "--to", "bessel:tm-east"};
  const ProcessResult survey = Run(With(point, {"--axes", "survey", "451935.2860", "198056.4417"}));
  const ProcessResult easting = Run(With(point, {"198056.4417", "451935.2860"}));
  EXPECT_EQ(survey.status, 0) << survey.err;
  // Returns line `n` of a point's output, counted from 0, without its first five characters, so
  // that the x and y labels don't spoil the crosswise comparison. `n` must be a line that exists:
  // past the last line end find() gives npos, and adding 1 would start again at 0.
  const auto line = [](const std::string& out, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) at = out.find('\n', at) + 1;
    return out.substr(at + 5, out.find('\n', at) - at - 5);
  };
  EXPECT_EQ(line(survey.out, 0), line(easting.out, 1));
  EXPECT_EQ(line(survey.out, 1), line(easting.out, 0));
  // From the z line on, the two outputs must be identical. Without such a line substr() throws and
  // the test fails.
  EXPECT_EQ(survey.out.substr(survey.out.find("\nz")), easting.out.substr(easting.out.find("\nz")));

  const ProcessResult bad = Run(With(point, {"--axes", "north-east", "1", "2"}));
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "kcoord: --axes takes east-north or survey, not \"north-east\"\n");
}

TEST_F(SurveyAxes, AreNamedWhenTheNumbersOfAFileLookSwapped) {
  // Survey records read as x the easting: the northern rows land 3.9° and
  // more east of the belt's meridian; Seoul's, 2.77° east, lies within
  // reach; a row far east either way is beyond the belt alone.
  std::string rows = "X좌표,Y좌표\n451935.2860,198056.4417\n";
  for (int i = 0; i < 7; ++i) rows += std::to_string(560000 + 1000 * i) + ",210000\n";
  rows += "560000,560000\n";
  WriteFile("in.csv", rows);
  const std::vector<std::string> conversion{"--from", "bessel:tm-central", "--to", "bessel:geo"};
  const ProcessResult swapped = Run(With(conversion, {"-q", "in.csv"}));
  EXPECT_EQ(swapped.status, 0);
  EXPECT_EQ(swapped.err,
            "kcoord: warning: 8 of 9 rows lie more than 3° of longitude from the central meridian of bessel:tm-central "
            "(127.002890277778°E): lines 3, 4, 5, 6, 7, ...; 7 of them lie within it with x and y swapped, so the "
            "axes look swapped: --axes survey reads x as the northing and y as the easting\n");
  // Read as they are meant, the rows lie near the meridian, but the one far
  // east either way; that, given the survey's axes, looks swapped back.
  const ProcessResult survey = Run(With(conversion, {"--axes", "survey", "in.csv"}));
  EXPECT_EQ(survey.err,
            "kcoord: warning: 1 of 9 rows lie more than 3° of longitude from the central meridian of bessel:tm-central "
            "(127.002890277778°E): line 10\n");
  // The opposite mistake: the easting really is under x, but --axes survey takes 560000 from y as
  // the easting. The advice therefore turns round and tells to leave the option out.
  WriteFile("easting.csv", "x,y\n198056.4417,560000\n");
  EXPECT_EQ(Run(With(conversion, {"--axes", "survey", "easting.csv"})).err,
            "kcoord: warning: 1 of 1 rows lie more than 3° of longitude from the central meridian of bessel:tm-central "
            "(127.002890277778°E): line 2; 1 of them lie within it with x and y swapped, so the axes look swapped: "
            "without --axes survey, x is read as the easting and y as the northing\n");
}

TEST_F(SurveyAxes, AreNamedWhenAPointOfAnOfficialBeltLooksSwapped) {
  const std::vector<std::string> conversion{"--from", "epsg:5186", "--to", "epsg:4326"};
  // A single point gets a wording of its own, without row counts or line numbers.
  const ProcessResult swapped = Run(With(conversion, {"552240.4573", "198126.0606"}));
  EXPECT_EQ(swapped.status, 0);
  EXPECT_EQ(swapped.err,
            "kcoord: warning: the point lies more than 3° of longitude from the central meridian of EPSG:5186 (127°E); "
            "with x and y swapped it lies within it, so the axes look swapped: --axes survey reads x as the northing "
            "and y as the easting\n");
  const ProcessResult survey = Run(With(conversion, {"--axes", "survey", "552240.4573", "198126.0606"}));
  EXPECT_EQ(survey.err, "");
  // The target is geographic, so the whole outputs must match; the crosswise comparison needed for
  // a grid target doesn't apply.
  EXPECT_EQ(survey.out, Run(With(conversion, {"198126.0606", "552240.4573"})).out);
}

}  // namespace
}  // namespace kcoord::cli
