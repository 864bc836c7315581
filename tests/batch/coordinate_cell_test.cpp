// Coordinate cells as box texts: angles written in one cell convert exactly
// as the three degree, minute and second boxes typed by hand, and agree
// with PROJ's reader of such texts.
#include "kcoord/batch/coordinate_cell.hpp"

#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "case_name.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "no_messages.hpp"

namespace kcoord::batch {
namespace {

// The output boxes of a geographic input, Bessel to WGS84 UTM 52: the
// angle of `axis` typed as three boxes, the other one fixed.
std::vector<std::string> ConvertAngle(Axis axis, const std::string& degrees, const std::string& minutes,
                                      const std::string& seconds) {
  namespace box = conversion::box;
  // Both sides of the comparison in ConvertAsTheThreeBoxesTyped come through this function, each
  // on a fresh panel, so no box text is carried over from one conversion to the next.
  conversion::ConversionPanel panel;
  // In this pair and the next, the input side comes first and the output side second.
  panel.cboEllips = {geodesy::kBessel, geodesy::kWgs84};
  panel.cboSystem = {geodesy::kGeographic, geodesy::kUtm52};
  const bool lon = axis == Axis::kLongitude;
  // The three parts go into the boxes untouched, so a "-0" or an empty minutes text reaches the
  // conversion just as if it had been typed.
  conversion::FieldText(panel, lon ? box::kInputLonDegrees : box::kInputLatDegrees) = degrees;
  conversion::FieldText(panel, lon ? box::kInputLonMinutes : box::kInputLatMinutes) = minutes;
  conversion::FieldText(panel, lon ? box::kInputLonSeconds : box::kInputLatSeconds) = seconds;
  // The other axis is given as decimal degrees in its degrees box alone: latitude 37.5 beside a
  // tested longitude, longitude 127.5 beside a tested latitude.
  conversion::FieldText(panel, lon ? box::kInputLatDegrees : box::kInputLonDegrees) = lon ? "37.5" : "127.5";
  test_support::NoMessages sink;
  // The conversion works on the panel itself, so the input boxes must be filled before this call
  // and the output boxes read after it.
  const auto failure = conversion::cmdtrans_Click(panel, {".", sink});
  // The streamed text is evaluated only if the expectation fails, so an empty `failure` is not
  // dereferenced here.
  EXPECT_FALSE(failure.has_value()) << failure->Describe();
  std::vector<std::string> texts;
  // The list also takes kInputLon and kInputLat, which this function does not fill, so a
  // difference that shows up there fails the comparison too. The boxes are compared as text, where
  // a single differing digit is enough.
  for (const conversion::PanelField field :
       {box::kOutputX, box::kOutputY, box::kOutputZ, box::kOutputLon, box::kOutputLat, box::kOutputLonDegrees,
        box::kOutputLonMinutes, box::kOutputLonSeconds, box::kOutputLatDegrees, box::kOutputLatMinutes,
        box::kOutputLatSeconds, box::kInputLon, box::kInputLat}) {
    texts.push_back(conversion::FieldText(panel, field));
  }
  return texts;
}

// PROJ's reading of an angle text, in degrees.
double ProjDegrees(const char* text) {
  // proj_dmstor sets this to the first character it did not read.
  char* rest = nullptr;
  const double radians = proj_dmstor(text, &rest);
  // A text that PROJ reads only in part would still return a number, and a wrong reference angle
  // would go unnoticed; an empty rest shows that the whole text was used.
  EXPECT_STREQ(rest, "") << text;
  return radians * (180 / M_PI);
}

// One cell with two separate expectations: the three box texts serve ConvertAsTheThreeBoxesTyped,
// and proj_text serves AgreeWithProj. The entries are brace-initialised by position, so the order
// of the fields matters.
struct DmsCase {
  const char* cell;
  Axis axis;
  DecimalMarks marks;
  // The three columns as a user would type them.
  const char* degrees;
  // Carries the sign of the whole angle, as in "-59" beside "-126", and is empty where the angle
  // has no minutes.
  const char* minutes;
  // Written with a decimal point even where the cell has a comma: "10,405" in the cell is "10.405"
  // here.
  const char* seconds;
  // The same angle as PROJ reads it.
  const char* proj_text;
};

// A cell with its marks spelt out, so that every form names its own test.
std::string Spelt(std::string_view cell) {
  // The views point at string literals, so they stay valid for as long as the static table does.
  static const std::vector<std::pair<std::string_view, std::string_view>> kNames{
      {"\xC2\xB0", " deg "},   {"\xC2\xBA", " ordinal "}, {"\xE2\x80\xB2", " prime "}, {"\xE2\x80\x99", " rsquo "},
      {"\xE2\x80\xB3", " dprime "}, {"\xE2\x80\x9D", " rdquo "},  {"'", " min "},   {"\"", " sec "},
      {":", " colon "},     {" ", " blank "},     {"\t", " tab "},    {",", " comma "},
      {".", " point "},     {"+", " plus "},
      // Korean marks and hemispheres, the words before their first syllables.
      {"도", " do "},       {"분", " bun "},      {"초", " cho "},     {"동경", " donggyeong "},
      {"서경", " seogyeong "}, {"북위", " bugwi "}, {"남위", " namwi "}, {"동", " dong "},
      {"서", " seo "},      {"북", " buk "},      {"남", " nam "}};
  std::string spelt;
  // Each pass takes at least one byte off the front, so the loop ends as long as no mark in the
  // table is empty. For example, "-126 59 50.5" becomes "-126 blank 59 blank 50 point 5".
  while (!cell.empty()) {
    // The first match wins, so the order of the table decides: were "동" listed before "동경", the
    // longer word would come out as " dong " followed by the raw bytes of its second syllable.
    const auto name = std::find_if(kNames.begin(), kNames.end(), [&](const auto& n) { return cell.starts_with(n.first); });
    if (name == kNames.end()) {
      // This copies one byte, not one character; a multi-byte character missing from the table
      // passes through over several turns of the loop.
      spelt += cell.front();
      cell.remove_prefix(1);
    } else {
      spelt += name->second;
      cell.remove_prefix(name->first.size());
    }
  }
  return spelt;
}

// gtest finds this function by argument-dependent lookup, so it has to stay in the namespace of
// DmsCase. Axis and marks are printed along with the cell because the same text can be read
// differently under another choice of either.
void PrintTo(const DmsCase& c, std::ostream* out) {
  *out << (c.axis == Axis::kLongitude ? "lon " : "lat ") << Spelt(c.cell)
       << (c.marks == DecimalMarks::kPointOrComma ? " where commas are marks" : "");
}

class DmsForms : public testing::TestWithParam<DmsCase> {};

// Compares converted results and not the box texts, because the two may differ in spelling: for
// 127°00'10.405"E the cell keeps the minutes as "00", while the table has "0".
TEST_P(DmsForms, ConvertAsTheThreeBoxesTyped) {
  const DmsCase& c = GetParam();
  const auto boxes = ReadDmsText(c.cell, c.axis, c.marks);
  // An ASSERT, since `boxes` is dereferenced right after it.
  ASSERT_TRUE(boxes.has_value());
  EXPECT_EQ(ConvertAngle(c.axis, boxes->degrees, boxes->minutes, boxes->seconds),
            ConvertAngle(c.axis, c.degrees, c.minutes, c.seconds));
}

TEST_P(DmsForms, AgreeWithProj) {
  const DmsCase& c = GetParam();
  const auto boxes = ReadDmsText(c.cell, c.axis, c.marks);
  ASSERT_TRUE(boxes.has_value());
  // A part that the cell leaves out is an empty text, on which std::stod would throw; it counts as
  // zero.
  const auto part = [](const std::string& text) { return text.empty() ? 0.0 : std::stod(text); };
  // A plain sum is right only because each part carries the sign: -126, -59 and -50.5 give about
  // -126.99736. With the sign on the degrees alone the sum would be about -125.00264.
  const double degrees = (part(boxes->degrees) + part(boxes->minutes) / 60) + part(boxes->seconds) / 3600;
  // The two sides round differently, as PROJ's value goes through radians. Near 127 degrees the
  // tolerance is about 70 steps of a double, room for rounding but not for a misread digit.
  EXPECT_NEAR(degrees, ProjDegrees(c.proj_text), 1e-12);
}

constexpr Axis kLon = Axis::kLongitude;
constexpr Axis kLat = Axis::kLatitude;
constexpr DecimalMarks kPoint = DecimalMarks::kPoint;
// This setting adds the comma without giving up the point; one entry below reads 10.405 with a
// point under it.
constexpr DecimalMarks kComma = DecimalMarks::kPointOrComma;

// The last column restates the angle in d, ' and " notation or as plain degrees. It is written by
// hand, not derived from the cell, so PROJ's reference does not depend on ReadDmsText.
INSTANTIATE_TEST_SUITE_P(
    Cells, DmsForms,
    testing::Values(
        // The forms of the command's help, east and west.
        DmsCase{"127°00'10.405\"E", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\"E"},
        DmsCase{"127d00'10.405\"", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\""},
        DmsCase{"127:00:10.405", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\""},
        DmsCase{"127 00 10.405", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\""},
        DmsCase{"-126 59 50.5", kLon, kPoint, "-126", "-59", "-50.5", "-126d59'50.5\""},
        DmsCase{"126°59'50.5\"W", kLon, kPoint, "-126", "-59", "-50.5", "126d59'50.5\"W"},
        DmsCase{"W 126°59'50.5\"", kLon, kPoint, "-126", "-59", "-50.5", "126d59'50.5\"W"},
        DmsCase{"+127:00:10.405", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\""},
        // A negated angle below one degree: the minus sign on the zero
        // degrees alone would be lost.
        DmsCase{"-0 30 15", kLon, kPoint, "-0", "-30", "-15", "-0d30'15\""},
        DmsCase{"0°30'15\"S", kLat, kPoint, "-0", "-30", "-15", "0d30'15\"S"},
        // Latitudes, and the other marks.
        DmsCase{"37°34'10.89675\"N", kLat, kPoint, "37", "34", "10.89675", "37d34'10.89675\"N"},
        DmsCase{"N 37º 34′ 10.89675″", kLat, kPoint, "37", "34", "10.89675", "37d34'10.89675\"N"},
        DmsCase{"37D34’10.89675”", kLat, kPoint, "37", "34", "10.89675", "37d34'10.89675\""},
        DmsCase{"37°34'10.89675''", kLat, kPoint, "37", "34", "10.89675", "37d34'10.89675\""},
        DmsCase{"  37 ° 34 ' 10.89675 \"  N ", kLat, kPoint, "37", "34", "10.89675", "37d34'10.89675\"N"},
        DmsCase{"37\t34\t10.89675", kLat, kPoint, "37", "34", "10.89675", "37d34'10.89675\""},
        // Fewer parts; the last one's mark left out.
        DmsCase{"127°30", kLon, kPoint, "127", "30", "", "127d30'"},
        DmsCase{"127°30.25'", kLon, kPoint, "127", "30.25", "", "127d30.25'"},
        DmsCase{"127:30.25", kLon, kPoint, "127", "30.25", "", "127d30.25'"},
        DmsCase{"127.5°", kLon, kPoint, "127.5", "", "", "127.5"},
        DmsCase{"127.5E", kLon, kPoint, "127.5", "", "", "127.5E"},
        DmsCase{"126.99736W", kLon, kPoint, "-126.99736", "", "", "126.99736W"},
        DmsCase{"37S", kLat, kPoint, "-37", "", "", "37S"},
        DmsCase{"127 00 59.99999", kLon, kPoint, "127", "0", "59.99999", "127d0'59.99999\""},
        // A decimal comma, where the comma separates no fields.
        DmsCase{"127°00'10,405\"E", kLon, kComma, "127", "0", "10.405", "127d00'10.405\"E"},
        DmsCase{"127 00 10,405", kLon, kComma, "127", "0", "10.405", "127d00'10.405\""},
        DmsCase{"127,5°", kLon, kComma, "127.5", "", "", "127.5"},
        DmsCase{"127°00'10.405\"", kLon, kComma, "127", "0", "10.405", "127d00'10.405\""},
        // Korean marks, with or without blanks, and the Korean hemispheres
        // in front or behind, as words or their first syllables.
        DmsCase{"127도00분10.405초", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\""},
        DmsCase{"127도 0분 10.405초", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\""},
        DmsCase{"동경 127도 0분 10.405초", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\"E"},
        DmsCase{"서경 126도59분50.5초", kLon, kPoint, "-126", "-59", "-50.5", "126d59'50.5\"W"},
        DmsCase{"126도59분50.5초 서", kLon, kPoint, "-126", "-59", "-50.5", "126d59'50.5\"W"},
        DmsCase{"북위 37도 30분", kLat, kPoint, "37", "30", "", "37d30'N"},
        DmsCase{"남위 33도 30분", kLat, kPoint, "-33", "-30", "", "33d30'S"},
        DmsCase{"37도 34분 10,89675초 북", kLat, kComma, "37", "34", "10.89675", "37d34'10.89675\"N"},
        DmsCase{"127.5도 동", kLon, kPoint, "127.5", "", "", "127.5E"},
        DmsCase{"서 0도30분15초", kLon, kPoint, "-0", "-30", "-15", "0d30'15\"W"},
        DmsCase{"127도00'10.405\"", kLon, kPoint, "127", "0", "10.405", "127d00'10.405\""}),
    test_support::CaseName());

// Checks the exact strings, which the table tests cannot: "05" and "5" convert alike, so a lost
// zero would pass there.
TEST(ReadDmsText, PutsTheSignOnEveryPartAndKeepsTheDigitsAsWritten) {
  // The W becomes a minus on all three parts, and the zeros in "05" and "00.50" stay.
  EXPECT_EQ(ReadDmsText("126°05'00.50\"W", kLon, kPoint), (DmsBoxTexts{"-126", "-05", "-00.50"}));
  // Only the seconds differ from zero here, so the angle is negative only if "-01" has its own
  // minus.
  EXPECT_EQ(ReadDmsText("-0:00:01", kLon, kPoint), (DmsBoxTexts{"-0", "-00", "-01"}));
  // A missing part comes back as an empty text, not as "0".
  EXPECT_EQ(ReadDmsText("037°05'", kLat, kPoint), (DmsBoxTexts{"037", "05", ""}));
  EXPECT_EQ(ReadDmsText("127 00 10,405", kLon, kComma), (DmsBoxTexts{"127", "00", "10.405"}));
}

// A cell that ReadDmsText must refuse, with the reason that stands for it in the test output.
struct NotDmsCase {
  const char* cell;
  Axis axis;
  DecimalMarks marks;
  const char* why;
};

void PrintTo(const NotDmsCase& c, std::ostream* out) { *out << c.why; }

class NotDmsTexts : public testing::TestWithParam<NotDmsCase> {};

// A plain number and a malformed angle give the same empty result, so a caller cannot tell from it
// which of the two the cell held.
TEST_P(NotDmsTexts, AreLeftToTheNumberReader) {
  const NotDmsCase& c = GetParam();
  // The cell is streamed because `why`, which is what gets printed for the case, does not show it.
  EXPECT_EQ(ReadDmsText(c.cell, c.axis, c.marks), std::nullopt) << c.cell;
}

// Many entries lie one step from an accepted form and mark where the border runs. "127,5" is
// refused where "127,5°" is read, "1E5" where "127.5E" is read, and "127 00 60" where "127 00
// 59.99999" is read. A change that accepts more texts should be checked against both tables.
INSTANTIATE_TEST_SUITE_P(
    Cells, NotDmsTexts,
    testing::Values(
        // Plain numbers are the number reader's, exponents included.
        NotDmsCase{"127.5", kLon, kPoint, "a plain number"}, NotDmsCase{" -127.5 ", kLon, kPoint, "a signed number"},
        NotDmsCase{"1E5", kLon, kPoint, "an exponent, not East"}, NotDmsCase{"1e5", kLon, kPoint, "a small exponent"},
        NotDmsCase{"127,5", kLon, kComma, "a number with a decimal comma"},
        NotDmsCase{"", kLon, kPoint, "an empty cell"}, NotDmsCase{"  ", kLon, kPoint, "a blank cell"},
        // Letters of the wrong axis, in the wrong case, or with a sign.
        NotDmsCase{"37°30'N", kLon, kPoint, "N on a longitude"}, NotDmsCase{"127°30'E", kLat, kPoint, "E on a latitude"},
        NotDmsCase{"37°30's", kLat, kPoint, "a small s"}, NotDmsCase{"127°30'e", kLon, kPoint, "a small e"},
        NotDmsCase{"-126°59'W", kLon, kPoint, "a sign and W"}, NotDmsCase{"+127°E", kLon, kPoint, "a sign and E"},
        NotDmsCase{"E127°E", kLon, kPoint, "two letters"}, NotDmsCase{"E", kLon, kPoint, "a letter alone"},
        NotDmsCase{"N-37", kLat, kPoint, "a sign after the letter"},
        // Parts out of range, out of order or with a sign of their own.
        NotDmsCase{"127°60'", kLon, kPoint, "60 minutes"}, NotDmsCase{"127 00 60", kLon, kPoint, "60 seconds"},
        NotDmsCase{"127 100 0", kLon, kPoint, "100 minutes"}, NotDmsCase{"127 -30 0", kLon, kPoint, "a signed minute"},
        NotDmsCase{"127.5°30'", kLon, kPoint, "a fraction before the last part"},
        NotDmsCase{"30'", kLat, kPoint, "minutes first"}, NotDmsCase{"127°10\"", kLon, kPoint, "seconds as minutes"},
        NotDmsCase{"1 2 3 4", kLon, kPoint, "four parts"}, NotDmsCase{"127°1'2\"3", kLon, kPoint, "a part after seconds"},
        // Separators mixed or dangling, and other text.
        NotDmsCase{"127°30 10", kLon, kPoint, "a mark then a blank"}, NotDmsCase{"127 30'", kLon, kPoint, "a blank then a mark"},
        NotDmsCase{"127:30 10", kLon, kPoint, "a colon then a blank"}, NotDmsCase{"127:30'", kLon, kPoint, "a colon then a mark"},
        NotDmsCase{"127::30", kLon, kPoint, "two colons"}, NotDmsCase{"127:", kLon, kPoint, "a trailing colon"},
        NotDmsCase{"127°°", kLon, kPoint, "two degree marks"}, NotDmsCase{"127.5.1°", kLon, kPoint, "two decimal points"},
        NotDmsCase{"127°00'10,405\"", kLon, kPoint, "a comma where only points are marks"},
        NotDmsCase{"127°00'1e1\"", kLon, kPoint, "an exponent in a part"},
        NotDmsCase{"12x°", kLon, kPoint, "a typo"}, NotDmsCase{"5'30\"", kLat, kPoint, "no degrees"},
        // Korean texts as strict as the others.
        NotDmsCase{"북위 127도", kLon, kPoint, "북위 on a longitude"},
        NotDmsCase{"37도 30분 동", kLat, kPoint, "동 on a latitude"},
        NotDmsCase{"-127도 동", kLon, kPoint, "a sign and 동"},
        NotDmsCase{"동경 127도 동", kLon, kPoint, "two hemispheres"},
        NotDmsCase{"127도60분", kLon, kPoint, "60 분"},
        NotDmsCase{"127분", kLon, kPoint, "minutes first in Korean"},
        NotDmsCase{"127도 10초", kLon, kPoint, "seconds as minutes in Korean"},
        NotDmsCase{"동경", kLon, kPoint, "a hemisphere alone"},
        NotDmsCase{"127도30 10", kLon, kPoint, "a Korean mark then a blank"}),
    test_support::CaseName());

// The comma is replaced only if it is the sole decimal mark in the text and the marks allow it;
// otherwise the text comes back as it was.
TEST(WithDecimalPoint, MakesTheOneDecimalCommaAPointWhereCommasAreMarks) {
  // One string serves all the calls; each result is compared before the next call can overwrite
  // it.
  std::string scratch;
  EXPECT_EQ(WithDecimalPoint("198056,4417", DecimalMarks::kPointOrComma, scratch), "198056.4417");
  EXPECT_EQ(WithDecimalPoint("-0,5", DecimalMarks::kPointOrComma, scratch), "-0.5");
  // A text that already has its point comes back unchanged under the same setting.
  EXPECT_EQ(WithDecimalPoint("198056.4417", DecimalMarks::kPointOrComma, scratch), "198056.4417");
  // Left for the number reader to refuse: digit grouping, two commas.
  EXPECT_EQ(WithDecimalPoint("1,234.5", DecimalMarks::kPointOrComma, scratch), "1,234.5");
  EXPECT_EQ(WithDecimalPoint("1,234,5", DecimalMarks::kPointOrComma, scratch), "1,234,5");
  // The same text as in the first check, now with its comma kept: the marks setting decides, not
  // the look of the number.
  EXPECT_EQ(WithDecimalPoint("198056,4417", DecimalMarks::kPoint, scratch), "198056,4417");
}

}  // namespace
}  // namespace kcoord::batch
