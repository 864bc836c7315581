// The library face: what a caller of kcoord::Converter meets.
#include "kcoord/kcoord.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "case_name.hpp"
#include "kcoord_process.hpp"

namespace kcoord {
namespace {

using cli::testing_support::KcoordTest;
using cli::testing_support::ProcessResult;
using testing::HasSubstr;
using testing::StartsWith;

// One pair of system names the constructor must refuse. The name labels the test, and the message
// may stop in mid-sentence, since only the start of the error's text is compared.
struct NameCase {
  const char* name;
  const char* from;
  const char* to;
  const char* message;  // what SystemError says, from its start
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class BadSystems : public testing::TestWithParam<NameCase> {};

TEST_P(BadSystems, AreRefusedWithTheCommandLinesMessage) {
  try {
    // The constructor alone must throw, before a point is converted. An exception of another type
    // passes the handler below, and googletest reports it as a failure.
    Converter(GetParam().from, GetParam().to);
    FAIL() << "made a converter";
  } catch (const SystemError& error) {
    EXPECT_THAT(error.what(), StartsWith(GetParam().message));
  }
}

// The bad name stands on the input side in some cases and on the output side in others. A partial
// name brings a suggestion: "tm-central" fits two ellipsoids, so both are offered, while
// "mercator" is near nothing and gets only the general form.
INSTANTIATE_TEST_SUITE_P(
    Names, BadSystems,
    testing::Values(
        NameCase{"an ellipsoid alone", "wgs84", "bessel:geo",
                 "unknown system \"wgs84\": did you mean wgs84:geo? (ELLIPSOID:SYSTEM or epsg:CODE, e.g. "
                 "bessel:tm-central or epsg:5186; see --list)"},
        NameCase{"a system alone on the output side", "bessel:geo", "tm-central",
                 "unknown system \"tm-central\": did you mean bessel:tm-central or wgs84:tm-central? ("},
        NameCase{"a name nothing is near", "bessel:geo", "mercator",
                 "unknown system \"mercator\" (ELLIPSOID:SYSTEM or epsg:CODE"},
        NameCase{"an EPSG code that is no number", "epsg:51x86", "bessel:geo",
                 "\"epsg:51x86\": an EPSG code is a number"},
        NameCase{"an EPSG area", "epsg:1135", "bessel:geo", "EPSG:1135 is an area"}),
    test_support::CaseName());

TEST(Converter, TellsWhatItsConversionDoes) {
  const Converter calculator("bessel:tm-central", "wgs84:katec");
  const ConversionInfo& info = calculator.info();
  EXPECT_EQ(info.from, "bessel:tm-central");
  EXPECT_EQ(info.to, "wgs84:katec");
  EXPECT_FALSE(info.input_geographic);
  EXPECT_FALSE(info.output_geographic);
  EXPECT_FALSE(info.through_proj);
  EXPECT_TRUE(info.calculator_shift);
  // This has to be an ASSERT: the lines below index the notes, so a wrong count must end the test
  // here.
  ASSERT_EQ(info.notes.size(), 2u);
  EXPECT_THAT(info.notes[0], StartsWith("wgs84:katec is the calculator's own grid on WGS84"));
  EXPECT_THAT(info.notes[1], StartsWith("between bessel and wgs84:katec the calculator runs its own"));
  EXPECT_THAT(info.explanation, HasSubstr("Molodensky shift"));
  EXPECT_THAT(info.outside_area, StartsWith("far outside South Korea and its seas"));

  // Upper and mixed case are accepted, and info() reports the calculator's own name in lower case.
  EXPECT_EQ(Converter("BESSEL:TM-CENTRAL", "Wgs84:Katec").info().from, "bessel:tm-central");

  const Converter official("epsg:5174", "EPSG:4326");
  // An EPSG name goes the other way: the lower-case prefix given here comes back in capitals.
  EXPECT_EQ(official.info().from, "EPSG:5174");
  EXPECT_TRUE(official.info().through_proj);
  EXPECT_FALSE(official.info().calculator_shift);
  EXPECT_TRUE(official.info().output_geographic);
  EXPECT_THAT(official.info().explanation, HasSubstr("PROJ pipeline"));
  EXPECT_THAT(official.info().outside_area, StartsWith("outside the area of use of PROJ's operation"));
}

// The texts of a point are the command line's, and the numbers the doubles
// those texts are made of.
class FaceAgainstTheCommand : public KcoordTest {
 protected:
  // The CSV row kcoord prints for one point, without its header.
  std::string CommandRow(const std::string& from, const std::string& to, const std::string& x, const std::string& y,
                         const std::string& z) {
    const ProcessResult result = Run({"--from", from, "--to", to, "--csv", "--", x, y, z});
    EXPECT_EQ(result.status, 0) << result.err;
    // Drops the header, up to the first line break. Without a line break find() gives npos, npos +
    // 1 wraps to 0, and the whole output is returned, which the comparison then shows.
    return result.out.substr(result.out.find('\n') + 1);
  }
  // Each text is followed by a comma, the last one too, so the rows agree only if the command's
  // row ends in one more, empty column after those of Texts().
  static std::string FaceRow(const Converter& converter, const Outcome& outcome) {
    std::string row;
    for (const std::string& text : converter.Texts(outcome)) row += text + ",";
    return row + "\n";
  }
};

TEST_F(FaceAgainstTheCommand, TheTextsOfAPointAreTheCommandsColumns) {
  // The library gets the point as doubles and the command gets x, y and z as text. Both must spell
  // the same number, as 129.0 and "129" do, or the rows would differ through the test's own data.
  struct Case {
    const char* from;
    const char* to;
    Point point;
    const char* x;
    const char* y;
    const char* z;
  };
  const std::array<Case, 4> cases{{
      {"bessel:tm-central", "wgs84:utm52", {198056.4417, 451935.286, 38.21}, "198056.4417", "451935.286", "38.21"},
      {"wgs84:geo", "bessel:katec", {126.9787704036, 37.5696935408, 0}, "126.9787704036", "37.5696935408", "0"},
      {"bessel:tm-central", "epsg:5186", {198056.4417, 451935.286, 38.21}, "198056.4417", "451935.286", "38.21"},
      {"epsg:4326", "wgs84:tm-east", {129.0, 35.5, 10}, "129", "35.5", "10"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Converter converter(c.from, c.to);
    const Outcome outcome = converter.Convert(c.point);
    ASSERT_TRUE(outcome.converted()) << outcome.failure.English();
    EXPECT_EQ(FaceRow(converter, outcome), CommandRow(c.from, c.to, c.x, c.y, c.z));
  }
}

TEST(Converter, ASpanGivesWhatEachPointAloneGivesAndNamesEachFailure) {
  struct Case {
    const char* from;
    const char* to;
    Point ordinary;
    Point nowhere;  // its result, or the point itself, is no position on the earth
  };
  // One pair of the calculator's own systems, one of EPSG codes only and one that mixes them, so
  // the span is tried on each kind of route.
  const std::array<Case, 3> cases{{
      {"bessel:tm-central", "wgs84:geo", {200000, 500000, 10}, {200000, 1e8, 0}},
      {"epsg:4326", "epsg:5186", {127, 37.5, 10}, {127, 95, 0}},
      {"bessel:tm-central", "epsg:4162", {200000, 500000, 10}, {1e8, 500000, 0}},
  }};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Converter converter(c.from, c.to);
    const bool geographic = converter.info().input_geographic;
    // The ordinary point comes again at index 3, after two failures, to show that a failed point
    // does not disturb a later one. Indices 1, 2 and 4 fail, which makes the 3 that Convert()
    // returns.
    const std::vector<Point> points{c.ordinary, {nan, c.ordinary.y, 0}, c.nowhere, c.ordinary,
                                    {c.ordinary.x, c.ordinary.y, infinity}};
    std::vector<Outcome> outcomes(points.size());
    EXPECT_EQ(converter.Convert(points, outcomes), 3u);
    EXPECT_EQ(outcomes[1].failure.English(), std::string(geographic ? "lon" : "x") + ": not a finite number");
    EXPECT_THAT(outcomes[2].failure.English(), StartsWith("no position on the earth: "));
    EXPECT_EQ(outcomes[4].failure.English(), "z: not a finite number");
    for (const std::size_t i : {0u, 3u}) {
      ASSERT_TRUE(outcomes[i].converted()) << outcomes[i].failure.English();
      const Outcome alone = converter.Convert(points[i]);
      EXPECT_EQ(alone.output.lon_degrees, outcomes[i].output.lon_degrees);
      EXPECT_EQ(alone.output.lat_degrees, outcomes[i].output.lat_degrees);
      EXPECT_EQ(alone.output.height, outcomes[i].output.height);
      EXPECT_EQ(converter.Texts(alone), converter.Texts(outcomes[i]));
    }
    EXPECT_EQ(converter.Texts(outcomes[1]), OutputTexts{}) << "a failed point has no texts";
  }
}

TEST(Converter, TheEnginesMessagesCarryTheirPoint) {
  Converter converter("bessel:tm-central", "bessel:geo");
  struct Recorded final : PointMessages {
    // The message arrives as a view, which need not outlive this call, so it is stored as a string
    // of its own.
    void Show(std::size_t point, std::string_view message) override { shown.emplace_back(point, message); }
    std::vector<std::pair<std::size_t, std::string>> shown;
  } recorded;
  // A footpoint this far out does not settle within seven passes.
  const std::vector<Point> points{{200000, 500000, 0}, {200000, -12036942424457.387, 0}};
  std::vector<Outcome> outcomes(points.size());
  converter.Convert(points, outcomes, recorded);
  // The 1 is the point's position in the span; the ordinary point at 0 leaves no message. The call
  // for a single point, below, collects the texts without a position.
  EXPECT_EQ(recorded.shown, (std::vector<std::pair<std::size_t, std::string>>{{1, "Latitude failed to converge"}}));
  std::vector<std::string> texts;
  converter.Convert(points[1], &texts);
  EXPECT_EQ(texts, std::vector<std::string>{"Latitude failed to converge"});
}

// Each thread converts with a copy: the copies give the same bits, PROJ's
// included, at the same time.
TEST(Converter, CopiesOnThreadsGiveTheSameBits) {
  const Converter original("epsg:5174", "bessel:utm52");
  std::vector<Point> points;
  // The points run from (150000, 300000) to (223963, 405947), with heights that cycle through 0 to
  // 6.
  for (int i = 0; i < 2000; ++i) points.push_back({150000.0 + 37 * i, 300000.0 + 53 * i, 1.0 * (i % 7)});
  std::vector<Outcome> expected(points.size());
  Converter(original).Convert(points, expected);
  // The four result vectors exist at full size before a thread starts, because each thread keeps a
  // reference to its own, and growing the outer vector would move them.
  std::vector<std::vector<Outcome>> results(4, std::vector<Outcome>(points.size()));
  std::vector<std::thread> threads;
  for (std::vector<Outcome>& result : results) {
    // The copy is made inside the thread, so copying from the shared original runs at the same
    // time too. `result` is itself a reference, so the capture reaches the vector and not the loop
    // variable, which changes with each pass.
    threads.emplace_back([&original, &points, &result] { Converter(original).Convert(points, result); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<Outcome>& result : results) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      ASSERT_EQ(result[i].failure.English(), expected[i].failure.English()) << i;
      EXPECT_EQ(result[i].output.lon_degrees, expected[i].output.lon_degrees) << i;
      EXPECT_EQ(result[i].output.grid->x, expected[i].output.grid->x) << i;
    }
  }
}

TEST(OutputColumn, IsThePositionOfAColumnsText) {
  EXPECT_EQ(OutputColumn("x"), 0u);
  EXPECT_EQ(OutputColumn("lat_s"), 10u);
  // "error" has no place among a point's texts, so asking for it throws instead of giving a
  // position.
  EXPECT_THROW(OutputColumn("error"), std::out_of_range);
}

}  // namespace
}  // namespace kcoord
