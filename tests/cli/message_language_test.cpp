// The command's messages in the user's language: Korean under LANGUAGE=ko
// with LANG=C.UTF-8 (no Korean locale needs to be generated), English under
// C.UTF-8 alone, from the catalogue the build made; what is written to
// standard output, the error cells of files among it, is the same in both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "display_columns.hpp"
#include "kcoord_process.hpp"
#include "list_text.hpp"

namespace kcoord::cli {
namespace {

using testing_support::ChildSetup;
using testing_support::KcoordTest;
using testing_support::ProcessResult;
using testing_support::UnwrappedList;

// Runs kcoord as a child process under a chosen language and compares its exit status and text
// with what each case expects. Tables of cases feed the parameterised suites, and In() turns a
// case's Language into the environment changes for its run. Messages runs each command in both
// languages and also compares the two outputs with each other. List and Help take one language per
// case and check the layout: line width, wrapping, headings and usage forms. The width checks rest
// on DisplayColumns, which has a small test of its own here.
enum class Language { kKorean, kEnglish };

// GoogleTest calls this for a Language value, and the PrintTo of ListCase and of HelpCase pass
// their language on to it.
void PrintTo(Language language, std::ostream* os) { *os << (language == Language::kKorean ? "Korean" : "English"); }

// The environment of a user who asks for `language`.
ChildSetup In(Language language) {
  // The language is captured by value because the setup runs after In() has returned, when a
  // reference to its parameter would dangle.
  return [language] {
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("KCOORD_LOCALEDIR", KCOORD_CATALOGUES, 1);
    // The last argument 1 makes setenv replace a value inherited from whoever runs the tests; with
    // 0 an inherited LANGUAGE would win over "ko".
    if (language == Language::kKorean) ::setenv("LANGUAGE", "ko", 1);
  };
}

// On one datum: a run between bessel and wgs84 has a note on the
// calculator's shift before every other message.
const std::vector<std::string> kGridToGeographic{"--from", "bessel:tm-central", "--to", "bessel:geo"};

// The calculator alone, on one datum: no note.
const std::vector<std::string> kGeographicToGrid{"--from", "bessel:geo", "--to", "bessel:tm-central"};

// The first list is taken by value, so the shared constants such as kGridToGeographic stay as they
// are while the copy grows. The additions go at the end, after the systems:
// With(kGridToGeographic, {"in.csv"}) gives --from bessel:tm-central --to bessel:geo in.csv.
std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// One command with its expected result in both languages. The status holds for both runs, while
// korean and english are the complete texts of the notes followed by the errors, compared for
// equality, so the final newline belongs to them.
struct MessageCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string input;  ///< in.csv, when not empty
  int status;
  std::string korean;
  std::string english;
};

// Names a case by its title alone in GoogleTest's reports. It has to stay in the namespace of
// MessageCase, where argument-dependent lookup finds it.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

std::vector<MessageCase> MessageCases() {
  return {
      {"an unknown option", {"--foo"}, "", 2, "kcoord: 알 수 없는 옵션 --foo (--help 참고)\n",
       "kcoord: unknown option --foo (see --help)\n"},
      {"an option without its value", {"--from"}, "", 2, "kcoord: --from에 값이 필요합니다: SYSTEM (--help 참고)\n",
       "kcoord: --from needs a value: SYSTEM (see --help)\n"},
      {"an option given twice", {"--to", "a", "--to", "b"}, "", 2,
       "kcoord: --to이(가) 두 번 이상 주어졌습니다 (--help 참고)\n",
       "kcoord: --to is given more than once (see --help)\n"},
      {"a number of jobs out of range", {"--jobs", "0"}, "", 2,
       "kcoord: --jobs: 스레드 수는 1에서 1024 사이여야 합니다. \"0\"은(는) 안 됩니다 (--help 참고)\n",
       "kcoord: --jobs: a number of threads from 1 to 1024, not \"0\" (see --help)\n"},
      {"a missing system", {"--to", "wgs84:geo"}, "", 2,
       "kcoord: --from이(가) 필요합니다(ELLIPSOID:SYSTEM 또는 epsg:CODE, 예: bessel:tm-central)\n",
       "kcoord: --from is required (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central)\n"},
      {"an unknown system", {"--from", "tm-central", "--to", "wgs84:geo"}, "", 2,
       "kcoord: --from에 알 수 없는 좌표계 \"tm-central\": bessel:tm-central 또는 wgs84:tm-central을(를) 말씀하신 "
       "건가요? (ELLIPSOID:SYSTEM 또는 epsg:CODE, 예: bessel:tm-central 또는 epsg:5186; --list 참고)\n",
       "kcoord: unknown system \"tm-central\" for --from: did you mean bessel:tm-central or wgs84:tm-central? "
       "(ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or epsg:5186; see --list)\n"},
      {"an unknown system near none", {"--from", "nowhere", "--to", "wgs84:geo"}, "", 2,
       "kcoord: --from에 알 수 없는 좌표계 \"nowhere\"(ELLIPSOID:SYSTEM 또는 epsg:CODE, 예: bessel:tm-central 또는 "
       "epsg:5186; --list 참고)\n",
       "kcoord: unknown system \"nowhere\" for --from (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or "
       "epsg:5186; see --list)\n"},
      {"an EPSG code that is no number", {"--from", "epsg:51x6", "--to", "wgs84:geo"}, "", 2,
       "kcoord: \"epsg:51x6\": EPSG 코드는 숫자입니다. 예: epsg:5186\n",
       "kcoord: \"epsg:51x6\": an EPSG code is a number, e.g. epsg:5186\n"},
      {"a point of four values", With(kGridToGeographic, {"1", "2", "3", "4"}), "", 2,
       "kcoord: 격자 좌표의 점은 x y [z]입니다. 값 4개는 안 됩니다\n",
       "kcoord: a grid point takes x y [z], not 4 values\n"},
      {"a header without the columns", With(kGridToGeographic, {"in.csv"}), "a,b\n1,2\n", 2,
       "kcoord: in.csv: 머리글에 \"x\" 열이 없습니다(격자 입력에는 x,y가 필요합니다). 머리글의 열: \"a\", \"b\": 다른 "
       "이름의 열은 --x NAME과 --y NAME으로 읽고, 파일의 인코딩은 --encoding으로 알려 줍니다\n",
       "kcoord: in.csv: the header has no column \"x\" (a grid input needs x,y); its columns are \"a\", \"b\": --x NAME "
       "and --y NAME read columns of other names, and --encoding tells the file's encoding\n"},
      {"a quoted field not closed", With(kGridToGeographic, {"in.csv"}), "x,y\n\"1,2\n", 2,
       "kcoord: in.csv: 2번 줄: 따옴표로 시작한 필드가 닫히지 않았습니다\n",
       "kcoord: in.csv: line 2: a quoted field is not closed\n"},
      {"a row that fails", With(kGridToGeographic, {"in.csv"}), "x,y\n12x,500000\n200000,500000\n", 1,
       "kcoord: 2개 행 중 1개 행이 실패했습니다(2번 줄). 그 행의 error 열을 보십시오\n",
       "kcoord: 1 of 2 rows failed (line 2); see their error column\n"},
      {"rows far from Korea", With(kGridToGeographic, {"in.csv"}), "x,y\n200000,500000\n9000000,500000\n", 0,
       "kcoord: 경고: 2개 행 중 1개 행이 남한과 그 주변 바다(122°E~133°E, 31°N~40°N)에서 멀리 떨어져 있지만 그대로 "
       "변환했습니다: 3번 줄\n",
       "kcoord: warning: 1 of 2 rows lie far outside South Korea and its seas (122°E to 133°E, 31°N to 40°N), "
       "converted all the same: line 3\n"},
      {"a calculator grid on WGS84", {"--from", "wgs84:tm-central", "--to", "wgs84:geo", "200000", "500000"}, "", 0,
       "kcoord: 참고: wgs84:tm-central은(는) WGS84 위의 계산기 자체 격자이며 공식 좌표계가 아닙니다. 가장 가까운 "
       "것은 EPSG:5181이고, 같은 점이 남한 전역에서 두 좌표계 사이에 252~270 m 떨어집니다\n",
       "kcoord: note: wgs84:tm-central is the calculator's own grid on WGS84, not an official system: the nearest is "
       "EPSG:5181, and the same point lies 252 to 270 m apart in the two across South Korea\n"},
      {"an output that is a folder", With(kGridToGeographic, {"in.csv", "-o", "."}), "x,y\n200000,500000\n", 2,
       "kcoord: .에 쓸 수 없습니다: 디렉터리입니다\n", "kcoord: cannot write .: it is a directory\n"},
      // A single point's failure, what its row's error cell holds in English.
      {"a point's value that is not a number", With(kGeographicToGrid, {"abc", "38"}), "", 1,
       "kcoord: lon: \"abc\"은(는) 숫자가 아닙니다\n", "kcoord: lon: \"abc\" is not a number\n"},
      {"a point's value too large", With(kGeographicToGrid, {"127", "1e400"}), "", 1,
       "kcoord: lat: \"1e400\"은(는) 너무 큽니다\n", "kcoord: lat: \"1e400\" is too large\n"},
      {"a point's empty value", With(kGeographicToGrid, {"", "38"}), "", 1, "kcoord: lon: 비어 있습니다\n",
       "kcoord: lon: empty\n"},
      {"a point's arithmetic fault", {"--from", "bessel:geo", "--to", "bessel:geo", "1", "1e308"}, "", 1,
       "kcoord: DegreesToRadians에서 산술 오류가 났습니다\n", "kcoord: arithmetic fault in DegreesToRadians\n"},
      {"a point that is no position on the earth", {"--from", "epsg:4326", "--to", "epsg:4326", "1e10", "38"}, "", 1,
       "kcoord: 지구 위의 위치가 아닙니다: 경도 10000000000.0000000000°은(는) ±540°를 벗어납니다\n",
       "kcoord: no position on the earth: longitude 10000000000.0000000000° is beyond ±540°\n"},
      {"a point PROJ cannot transform", {"--from", "epsg:5174", "--to", "epsg:5186", "1e30", "38"}, "", 1,
       "kcoord: PROJ가 이 점을 변환할 수 없습니다(Point outside of projection domain)\n",
       "kcoord: PROJ cannot transform this point (Point outside of projection domain)\n"},
      {"a point PROJ gives no finite result for",
       {"--from", "epsg:4326", "--to", "bessel:geo", "0", "1", "0", "38", "0", "0", "1e308"}, "", 1,
       "kcoord: PROJ가 이 점에 유한한 결과를 내지 않습니다\n", "kcoord: PROJ gives no finite result for this point\n"},
      {"a point's failure as a row", With(kGeographicToGrid, {"--csv", "abc", "38"}), "", 1,
       "kcoord: 1개 행 중 1개 행이 실패했습니다. 그 행의 error 열을 보십시오\n",
       "kcoord: 1 of 1 rows failed; see their error column\n"},
  };
}

// KcoordTest supplies WriteFile and Run, and the parameter interface supplies the case through
// GetParam().
class Messages : public KcoordTest, public testing::WithParamInterface<MessageCase> {};

// The command runs twice with equal arguments and the same input file, so the environment from
// In() is what differs between the two results.
TEST_P(Messages, AreKoreanUnderLanguageKoAndEnglishUnderCUtf8WithTheSameOutput) {
  const MessageCase& c = GetParam();
  // An empty input means that the case has no file, so a case cannot ask for an in.csv of zero
  // bytes.
  if (!c.input.empty()) WriteFile("in.csv", c.input);
  const ProcessResult korean = Run(c.arguments, "", In(Language::kKorean));
  const ProcessResult english = Run(c.arguments, "", In(Language::kEnglish));
  // The error text is streamed into the report, since a wrong status is hard to explain without
  // the message that came with it.
  EXPECT_EQ(korean.status, c.status) << korean.err;
  // The notes in either language, where the messages are: they come first.
  EXPECT_EQ(korean.notes + korean.err, c.korean);
  EXPECT_EQ(english.status, c.status) << english.err;
  EXPECT_EQ(english.notes + english.err, c.english);
  // This compares the two runs with each other, not with a fixed text, so it would hold for an
  // error cell in any language that both share. The tests of InTheUsersLanguage pin the English
  // wording itself.
  EXPECT_EQ(korean.out, english.out);
}

INSTANTIATE_TEST_SUITE_P(Cli, Messages, testing::ValuesIn(MessageCases()), test_support::CaseName());

class InTheUsersLanguage : public KcoordTest {};

// The expected row has eleven empty cells, one for each column from x to lat_s, before the error
// cell. That cell contains quotes, so CSV wraps it in quotes and doubles the inner ones: "12x"
// appears as ""12x"".
TEST_F(InTheUsersLanguage, AFailedRowKeepsItsEnglishErrorCellUnderKorean) {
  WriteFile("in.csv", "x,y\n12x,500000\n");
  const ProcessResult korean = Run(With(kGridToGeographic, {"in.csv"}), "", In(Language::kKorean));
  EXPECT_EQ(korean.out,
            "x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error\n,,,,,,,,,,,\"x: \"\"12x\"\" is not a number\"\n");
}

// With --csv a single point is written as a header and a row, so its failure lands in the error
// cell in English, where the same point without --csv gets a translated message on the error side.
// The cell names the geographic input's first value, lon.
TEST_F(InTheUsersLanguage, APointsFailureAsARowKeepsItsEnglishErrorCellUnderKorean) {
  const ProcessResult korean = Run(With(kGeographicToGrid, {"--csv", "abc", "38"}), "", In(Language::kKorean));
  EXPECT_EQ(korean.out,
            "x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error\n,,,,,,,,,,,\"lon: \"\"abc\"\" is not a number\"\n");
}

// Headings are looked for in the raw output and the long definition in the unwrapped one, because
// a line break inside an entry would hide it from a plain search.
TEST_F(InTheUsersLanguage, TheListHasKoreanHeadingsAndTheSameNumbers) {
  const ProcessResult korean = Run({"--list"}, "", In(Language::kKorean));
  const ProcessResult english = Run({"--list"}, "", In(Language::kEnglish));
  EXPECT_EQ(korean.status, 0);
  // A leading "\n" in a sought text ties it to the start of a line. The last one is the beginning
  // of an entry, cut off after "k0 = 1, " so that it does not depend on where the rest wraps.
  for (const char* heading : {"타원체(ELLIPSOID):\n", "\n좌표계(SYSTEM), 각도는 도 단위(괄호 안은 저장된 라디안):\n",
                              "\nPROJ 정의(ELLIPSOID:SYSTEM):\n", "  tm-central         TM 중부원점: k0 = 1, "}) {
    EXPECT_NE(korean.out.find(heading), std::string::npos) << heading;
  }
  EXPECT_NE(english.out.find("Ellipsoids (ELLIPSOID):\n"), std::string::npos);
  // The name and its padding fill the 21 columns of kListTextColumn: 2 spaces, the 17 characters
  // of bessel:tm-central and 2 more spaces. The closing newline makes sure that nothing follows
  // +no_defs.
  const std::string definition =
      "  bessel:tm-central  +proj=tmerc +lat_0=38 +lon_0=127.002890277778 +k=1 +x_0=200000 +y_0=500000 "
      "+a=6377397.155 +b=6356078.96325 +units=m +no_defs\n";
  EXPECT_NE(UnwrappedList(korean.out).find(definition), std::string::npos);
  EXPECT_NE(UnwrappedList(english.out).find(definition), std::string::npos);
}

// The entries are written without a newline at either end, since the test adds both when it
// searches.
struct ListCase {
  Language language;
  /// Entries wider than a terminal, each whole on one line.
  std::vector<std::string> entries;
};

// Prints the language alone, as the entries are too long to be useful in a report.
void PrintTo(const ListCase& c, std::ostream* os) { PrintTo(c.language, os); }

class List : public KcoordTest, public testing::WithParamInterface<ListCase> {};

// Two checks work together here: the raw lines must be narrow enough, and joining them must give
// back each entry unchanged. A list that cut text off to fit would pass the first and fail the
// second.
TEST_P(List, KeepsWithin80ColumnsAndUnwrapsIntoItsWholeEntries) {
  const ListCase& c = GetParam();
  const ProcessResult list = Run({"--list"}, "", In(c.language));
  // An assertion that ends the test, because a run that failed with no output would pass the width
  // loop without checking a line.
  ASSERT_EQ(list.status, 0) << list.err;
  std::istringstream lines(list.out);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // Width is counted in terminal columns, not bytes: a Hangul syllable takes 3 bytes in UTF-8
    // but 2 columns, so line.size() would reject Korean lines that fit.
    EXPECT_LE(test_support::DisplayColumns(line), 80u) << "line " << number << ": " << line;
  }
  const std::string unwrapped = UnwrappedList(list.out);
  for (const std::string& entry : c.entries) {
    // The newlines on both sides demand that the entry be a whole line, not a part of a longer
    // one.
    EXPECT_NE(unwrapped.find("\n" + entry + "\n"), std::string::npos) << entry << "\nin\n" << list.out;
  }
}

// The numbers are the same in every language.
const std::vector<std::string> kWideDefinitions{
    "  wgs84:tm-central   +proj=tmerc +lat_0=38 +lon_0=127.002890277778 +k=1 +x_0=200000 +y_0=500000 "
    "+a=6378137 +b=6356752.3142 +units=m +no_defs",
    "  bessel->wgs84      +proj=molodensky +a=6377397.155 +b=6356078.96325 +da=739.844999999739 "
    "+df=0.0000100375573659495 +dx=-128 +dy=481 +dz=664",
};

// Appends the definitions that both languages share, so that a case spells out just the entries
// whose words are translated.
std::vector<std::string> WithWideDefinitions(std::vector<std::string> entries) {
  entries.insert(entries.end(), kWideDefinitions.begin(), kWideDefinitions.end());
  return entries;
}

// The entries for tm-central give each angle twice, in degrees and then in radians: 38 degrees is
// 0.663225115757845. Those figures are equal in the two cases, and the words around them differ.
INSTANTIATE_TEST_SUITE_P(
    Cli, List,
    testing::Values(
        ListCase{Language::kKorean, WithWideDefinitions({
                     "  tm-central         TM 중부원점: k0 = 1, 중앙 자오선 127.002890277778 (2.21661859489632), 원점 "
                     "위도 38 (0.663225115757845), 가산 동쪽 좌표 200000 m, 가산 북쪽 좌표 500000 m",
                     "  wgs84:tm-central   WGS84 위의 계산기 자체 격자이며 공식 좌표계가 아닙니다. 가장 가까운 것은 "
                     "EPSG:5181이고, 같은 점이 남한 전역에서 두 좌표계 사이에 252~270 m 떨어집니다",
                 })},
        ListCase{Language::kEnglish, WithWideDefinitions({
                     "  tm-central         Transverse Mercator, central belt: k0 = 1, central meridian "
                     "127.002890277778 (2.21661859489632), latitude of origin 38 (0.663225115757845), false "
                     "easting 200000 m, false northing 500000 m",
                     "  wgs84:utm52        EPSG:32652, whose WGS 84 (1/f = 298.257223563) has b = 6356752.31425 m, "
                     "and its central meridian is 129 degrees exactly",
                 })}),
    test_support::CaseName());

// Three Hangul syllables make 6 columns, though they are 9 bytes. "127°00′" has 7 characters of
// one column each, though it is 10 bytes, so neither bytes nor characters would give both results.
TEST(DisplayColumns, CountsHangulTwiceAndTheDegreeSignOnce) {
  using test_support::DisplayColumns;
  EXPECT_EQ(DisplayColumns("kcoord"), 6u);
  EXPECT_EQ(DisplayColumns("좌표계"), 6u);
  EXPECT_EQ(DisplayColumns("127°00′"), 7u);
}

// Headings are given without their colon, which the test adds. usage_continuation is the exact
// start of each usage line after the first, with its spaces.
struct HelpCase {
  Language language;
  std::vector<std::string> headings;
  std::string usage_continuation;
};

void PrintTo(const HelpCase& c, std::ostream* os) { PrintTo(c.language, os); }

class Help : public KcoordTest, public testing::WithParamInterface<HelpCase> {};

// Usage lines are gathered while the widths are checked, then examined by position, so their order
// in the help matters.
TEST_P(Help, KeepsWithin80ColumnsWithItsHeadingsAndOneUsageFormALine) {
  const HelpCase& c = GetParam();
  const ProcessResult help = Run({"--help"}, "", In(c.language));
  ASSERT_EQ(help.status, 0);
  std::istringstream lines(help.out);
  std::vector<std::string> usage;
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    EXPECT_LE(test_support::DisplayColumns(line), 80u) << "line " << number << ": " << line;
    // The first line is taken by its number because it does not open with the continuation text;
    // the later forms are recognised by that text.
    if (line.starts_with(c.usage_continuation) || number == 1) usage.push_back(line);
  }
  // The count must hold before usage[0] and usage[3] are read, or a shorter help would index past
  // the end of the vector.
  ASSERT_EQ(usage.size(), 4u) << help.out;
  // A search rather than an equality, as the word in front of the first form depends on the
  // language.
  EXPECT_NE(usage[0].find(" kcoord --from SYSTEM --to SYSTEM [FILE] [-o OUT] [OPTION]..."), std::string::npos);
  EXPECT_EQ(usage[3], c.usage_continuation + "kcoord --list");
  for (const std::string& heading : c.headings) {
    EXPECT_NE(help.out.find("\n" + heading + ":\n"), std::string::npos) << heading;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Help,
    testing::Values(HelpCase{Language::kKorean,
                             {"옵션", "열 이름", "좌표계", "입력", "칸", "방언", "출력", "한 점", "종료 상태", "환경", "예제"},
                             "  또는: "},
                    HelpCase{Language::kEnglish,
                             {"Options", "Column names", "Systems", "Input", "Cells", "Dialects", "Output",
                              "Single point", "Exit status", "Environment", "Examples"},
                             "  or:  "}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::cli
