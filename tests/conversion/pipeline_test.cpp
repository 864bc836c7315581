/*
 * Runs the calculator's conversion in two ways and holds them to the same results: on a panel of
 * text boxes through cmdtrans_Click, and without a panel by reading texts into numbers, converting
 * the numbers and formatting the output. The fixture keeps one panel and one message sink; a test
 * selects the systems, types the texts, converts and then looks at the boxes. The tables of roads,
 * bad texts and invalid selections are each run both ways. The tests near the end call the
 * formatting, selection and slot functions directly.
 */
#include "kcoord/conversion/pipeline.hpp"

#include "kcoord/conversion/point_conversion.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/datum_shift.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"

#include "case_name.hpp"
#include "recording_sink.hpp"

namespace kcoord::conversion {
namespace {

using test_support::RecordingSink;

using geodesy::kBessel;
using geodesy::kWgs84;
using geodesy::kGeographic;
using geodesy::kTmWest;
using geodesy::kTmCentral;
using geodesy::kKatec;
using geodesy::kUtm52;
using geodesy::kUtm51;

using Array = PanelField::Array;

// A panel and one conversion on it, as a window or a batch would run it.
class Conversion : public testing::Test {
 protected:
  // In both selection arrays index 0 is the input side and index 1 the output side. The indices go
  // in unchecked; it is the conversion that rejects one out of range.
  void Select(std::int16_t in_ellipsoid, std::int16_t in_system, std::int16_t out_ellipsoid,
              std::int16_t out_system) {
    panel.cboEllips = {in_ellipsoid, out_ellipsoid};
    panel.cboSystem = {in_system, out_system};
  }
  // Boxes 0 to 2 are the longitude's degrees, minutes and seconds, 3 to 5 the latitude's. The
  // output boxes 6 to 11 keep what they held.
  void TypeDms(std::array<const char*, 6> texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) panel.txtdms[i] = texts[i];
  }
  // Assigns the whole array, so the output boxes 3 to 5 are emptied too. A test that wants a stale
  // output there must set it after this call.
  void TypeGrid(const char* x, const char* y, const char* z) { panel.txtco = {x, y, z, "", "", ""}; }
  // The separator is the decimal mark for reading the inputs as well as for writing the outputs.
  // An empty result means success; messages shown on the way go to the sink and are no failure.
  std::optional<ConversionFailure> Convert(std::string_view separator = ".") {
    return cmdtrans_Click(panel, Platform{separator, sink});
  }
  std::array<std::string, 6> OutputDms() const {
    return {panel.txtdms[6], panel.txtdms[7], panel.txtdms[8], panel.txtdms[9], panel.txtdms[10], panel.txtdms[11]};
  }
  // Covers the six parts of the angles, the three coordinates and the two decimal degrees. The
  // echo boxes, txtLLTM 0 and 1, are left out because a failed conversion may keep an earlier echo
  // in them.
  void ExpectOutputsEmpty() const {
    for (std::size_t i = 6; i <= 11; ++i) EXPECT_EQ(panel.txtdms[i], "") << "txtdms(" << i << ")";
    for (std::size_t i = 3; i <= 5; ++i) EXPECT_EQ(panel.txtco[i], "") << "txtco(" << i << ")";
    EXPECT_EQ(panel.txtLLTM[2], "");
    EXPECT_EQ(panel.txtLLTM[3], "");
  }

  // The typed input boxes as texts held elsewhere than a panel; valid until
  // the panel's inputs change.
  InputTexts TypedTexts() const {
    // Each text is stored at the position its box has in kInputBoxes, the same position InputSlot
    // returns for it.
    InputTexts texts;
    for (std::size_t slot = 0; slot < kInputBoxes.size(); ++slot) texts[slot] = FieldText(panel, kInputBoxes[slot]);
    return texts;
  }
  // The typed boxes read as numbers, as a batch reads its texts.
  std::optional<ConversionFailure> ReadTyped(TypedInput& typed) {
    // Writes nothing into the panel: an empty box counts as 0 but stays empty. `typed` is to be
    // used only when no failure is returned.
    return ReadTypedPoint(InputSystem(panel).geographic(), TypedTexts(), Platform{".", sink}, typed);
  }
  // The typed numbers through the conversion of points between the systems
  // typed: what a batch gives.
  PointOutcome ConvertedNumbers(const TypedInput& typed) {
    // The constructor throws std::invalid_argument for a selection out of range, whereas a fault
    // while converting the point is kept in the outcome. Callers therefore ask converted() before
    // they use the output.
    CalculatorConversion conversion(InputSystem(panel), OutputSystem(panel));
    PointOutcome outcome;
    conversion.Convert(std::span(&typed, 1), std::span(&outcome, 1), point_messages);
    return outcome;
  }

  // Drops what the conversion of numbers has to say, so that `sink` holds only messages from
  // reading texts and from cmdtrans_Click.
  struct NoPointMessages final : PointMessages {
    void Show(std::size_t, std::string_view) override {}
  };

  ConversionPanel panel;
  RecordingSink sink;
  NoPointMessages point_messages;
};

// One conversion with all its inputs and expected outputs as texts, since the number of decimals
// is part of what is checked: a height typed as "12.3" must come out as "12.3000". An empty
// expected text means that the box must be empty, as X and Y are for a geographic output.
struct RoadCase {
  const char* name;
  std::int16_t in_ellipsoid, in_system, out_ellipsoid, out_system;
  std::array<const char*, 6> dms;  // txtdms(0..5)
  std::array<const char*, 3> grid;  // txtco(0..2)
  std::array<const char*, 3> xyz;   // txtco(3..5)
  std::array<const char*, 2> degrees;  // txtLLTM(2..3)
  std::array<const char*, 6> out_dms;  // txtdms(6..11)
  std::array<const char*, 2> echo;     // txtLLTM(0..1)
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class ConversionRoads : public Conversion, public testing::WithParamInterface<RoadCase> {};

TEST_P(ConversionRoads, WriteEveryOutputField) {
  const RoadCase& c = GetParam();
  Select(c.in_ellipsoid, c.in_system, c.out_ellipsoid, c.out_system);
  TypeDms(c.dms);
  TypeGrid(c.grid[0], c.grid[1], c.grid[2]);
  // Asserted, not just expected: after a failure the output boxes are empty, and the comparisons
  // below would only add noise.
  ASSERT_EQ(Convert(), std::nullopt);
  EXPECT_EQ(panel.txtco[3], c.xyz[0]);
  EXPECT_EQ(panel.txtco[4], c.xyz[1]);
  EXPECT_EQ(panel.txtco[5], c.xyz[2]);
  EXPECT_EQ(panel.txtLLTM[2], c.degrees[0]);
  EXPECT_EQ(panel.txtLLTM[3], c.degrees[1]);
  const std::array<std::string, 6> expected_dms{c.out_dms[0], c.out_dms[1], c.out_dms[2],
                                                c.out_dms[3], c.out_dms[4], c.out_dms[5]};
  EXPECT_EQ(OutputDms(), expected_dms);
  // The echo belongs to geographic input. For a grid input the case expects empty texts, since the
  // panel is new and nothing has written these boxes.
  EXPECT_EQ(panel.txtLLTM[0], c.echo[0]);
  EXPECT_EQ(panel.txtLLTM[1], c.echo[1]);
  EXPECT_TRUE(sink.messages.empty());
}

// Geographic outputs and the shift were checked against PROJ's molodensky
// operation, grid outputs against PROJ's exact tmerc (0.1 mm within 2 degrees
// of the central meridian; the two far-out points differ from it by the
// series' own 0.6 mm and 3.5 mm).
INSTANTIATE_TEST_SUITE_P(
    AllRoads, ConversionRoads,
    testing::Values(
        RoadCase{"GeoToGeoSameEllipsoid", kBessel, kGeographic, kBessel, kGeographic,
                 {"127", "30", "15", "37", "", ""}, {"", "", "12.3"},
                 {"", "", "12.3000"}, {"127.5041666667", "37.0000000000"},
                 {"127", "30", "15.00000", "37", "0", "0.00000"}, {"127.504166666667", "37"}},
        RoadCase{"GeoToGeoBesselToWgs84", kBessel, kGeographic, kWgs84, kGeographic,
                 {"127", "0", "0", "37", "0", "0"}, {"", "", "0"},
                 {"", "", "52.1014"}, {"126.9978961177", "37.0028531696"},
                 {"126", "59", "52.42602", "37", "0", "10.27141"}, {"127", "37"}},
        RoadCase{"GeoToGeoWgs84ToBessel", kWgs84, kGeographic, kBessel, kGeographic,
                 {"127", "", "", "37", "", ""}, {"", "", ""},
                 {"", "", "-52.1067"}, {"127.0021036306", "36.9971470080"},
                 {"127", "0", "7.57307", "36", "59", "49.72923"}, {"127", "37"}},
        RoadCase{"GeoToGridSameEllipsoid", kBessel, kGeographic, kBessel, kTmCentral,
                 {"127", "", "", "37.5", "", ""}, {"", "", ""},
                 {"199744.4565", "444510.0728", "0.0000"}, {"127.0000000000", "37.5000000000"},
                 {"127", "0", "0.00000", "37", "30", "0.00000"}, {"127", "37.5"}},
        RoadCase{"GeoToUtm52SameEllipsoid", kWgs84, kGeographic, kWgs84, kUtm52,
                 {"129.5", "", "", "36", "", ""}, {"", "", ""},
                 {"545063.9896", "3984064.0306", "0.0000"}, {"129.5000000000", "36.0000000000"},
                 {"129", "30", "0.00000", "36", "0", "0.00000"}, {"129.5", "36"}},
        RoadCase{"GeoToGridBesselToWgs84", kBessel, kGeographic, kWgs84, kUtm52,
                 {"127", "0", "0", "37", "0", "0"}, {"", "", "0"},
                 {"321857.2434", "4097062.5614", "52.1014"}, {"126.9978961177", "37.0028531696"},
                 {"126", "59", "52.42602", "37", "0", "10.27141"}, {"127", "37"}},
        RoadCase{"GeoToGridWgs84ToBessel", kWgs84, kGeographic, kBessel, kKatec,
                 {"128", "30", "15.5", "35", "10", "20.25"}, {"", "", "0"},
                 {"446131.5440", "286049.0224", "-37.4895"}, {"128.5064932375", "35.1692036611"},
                 {"128", "30", "23.37566", "35", "10", "9.13318"}, {"128.504305555556", "35.1722916666667"}},
        RoadCase{"GridToGeoSameEllipsoid", kBessel, kTmCentral, kBessel, kGeographic,
                 {"", "", "", "", "", ""}, {"150000", "450000", "25"},
                 {"", "", "25.0000"}, {"126.4370135683", "37.5481137640"},
                 {"126", "26", "13.24885", "37", "32", "53.20955"}, {"", ""}},
        RoadCase{"GridToGridSameEllipsoid", kBessel, kTmCentral, kBessel, kKatec,
                 {"", "", "", "", "", ""}, {"150000", "450000", "25"},
                 {"261906.8556", "551002.5809", "25.0000"}, {"126.4370135683", "37.5481137640"},
                 {"126", "26", "13.24885", "37", "32", "53.20955"}, {"", ""}},
        RoadCase{"GridToGeoBesselToWgs84", kBessel, kTmCentral, kWgs84, kGeographic,
                 {"", "", "", "", "", ""}, {"200000", "500000", "0"},
                 {"", "", "57.5080"}, {"127.0007578841", "38.0027371084"},
                 {"127", "0", "2.72838", "38", "0", "9.85359"}, {"", ""}},
        RoadCase{"GridToGridBesselToWgs84", kBessel, kTmCentral, kWgs84, kUtm52,
                 {"", "", "", "", "", ""}, {"250000", "550000", "100"},
                 {"375529.4566", "4256907.6977", "158.3820"}, {"127.5735347583", "38.4517905796"},
                 {"127", "34", "24.72513", "38", "27", "6.44609"}, {"", ""}},
        RoadCase{"GridToGridWgs84ToBessel", kWgs84, kUtm51, kBessel, kTmWest,
                 {"", "", "", "", "", ""}, {"300000", "4100000", "10"},
                 {"-178216.7432", "399938.5494", "-56.3277"}, {"120.7531584489", "37.0221610907"},
                 {"120", "45", "11.37042", "37", "1", "19.77993"}, {"", ""}},
        RoadCase{"KatecToUtm51BesselToWgs84", kBessel, kKatec, kWgs84, kUtm51,
                 {"", "", "", "", "", ""}, {"450000", "450000", "-5"},
                 {"996926.8049", "4070433.2690", "40.9112"}, {"128.5570352895", "36.6497803012"},
                 {"128", "33", "25.32704", "36", "38", "59.20908"}, {"", ""}}),
    [](const testing::TestParamInfo<RoadCase>& param_info) { return std::string(param_info.param.name); });

// The batch form of the same conversion, on the same texts: the texts read
// as numbers, converted as numbers, give what cmdtrans_Click writes into
// each output box (an empty text read as the "0" the box would be given).
TEST_P(ConversionRoads, GiveTheSameTextsWithoutAPanel) {
  const RoadCase& c = GetParam();
  Select(c.in_ellipsoid, c.in_system, c.out_ellipsoid, c.out_system);
  TypeDms(c.dms);
  TypeGrid(c.grid[0], c.grid[1], c.grid[2]);
  TypedInput typed;
  // The texts have to be read before Convert runs on the same panel: Convert writes "0" into empty
  // input boxes, so read afterwards they would no longer show how an empty text is taken.
  ASSERT_EQ(ReadTyped(typed), std::nullopt);
  const PointOutcome outcome = ConvertedNumbers(typed);
  ASSERT_TRUE(outcome.converted()) << outcome.failure.English();
  const OutputTexts texts = OutputPointTexts(outcome.output, ".");

  ASSERT_EQ(Convert(), std::nullopt);
  // Compares the boxes slot by slot, and so also checks that both ways leave the same boxes empty.
  for (std::size_t slot = 0; slot < kOutputBoxes.size(); ++slot) {
    EXPECT_EQ(texts[slot], FieldText(panel, kOutputBoxes[slot])) << FieldName(kOutputBoxes[slot]);
  }
}

// A panel with nothing typed is a valid input of zeros. It shows each box's own format: whole
// degrees and minutes, five decimals for seconds, ten for decimal degrees and four for the height,
// with X and Y empty because the output is geographic.
TEST_F(Conversion, AllNineInputsEmpty) {
  Select(kBessel, kGeographic, kBessel, kGeographic);
  ASSERT_EQ(Convert(), std::nullopt);
  for (std::size_t i = 0; i <= 5; ++i) EXPECT_EQ(panel.txtdms[i], "0");
  for (std::size_t i = 0; i <= 2; ++i) EXPECT_EQ(panel.txtco[i], "0");
  EXPECT_EQ(panel.txtLLTM[0], "0");
  EXPECT_EQ(panel.txtLLTM[1], "0");
  EXPECT_EQ(panel.txtLLTM[2], "0.0000000000");
  EXPECT_EQ(panel.txtLLTM[3], "0.0000000000");
  EXPECT_EQ(OutputDms(), (std::array<std::string, 6>{"0", "0", "0.00000", "0", "0", "0.00000"}));
  EXPECT_EQ(panel.txtco[3], "");
  EXPECT_EQ(panel.txtco[4], "");
  EXPECT_EQ(panel.txtco[5], "0.0000");
}

// Only the longitude varies; the test types a latitude of 37 for each case and looks at the
// longitude's echo alone.
struct EchoCase {
  std::array<const char*, 3> lon_dms;
  const char* echo;
};

void PrintTo(const EchoCase& c, std::ostream* os) {
  *os << '"' << c.lon_dms[0] << "\" \"" << c.lon_dms[1] << "\" \"" << c.lon_dms[2] << '"';
}

class GeographicEcho : public Conversion, public testing::WithParamInterface<EchoCase> {};

TEST_P(GeographicEcho, ShowsTheDecimalDegreesRead) {
  const EchoCase& c = GetParam();
  Select(kBessel, kGeographic, kBessel, kGeographic);
  TypeDms({c.lon_dms[0], c.lon_dms[1], c.lon_dms[2], "37", "", ""});
  ASSERT_EQ(Convert(), std::nullopt);
  EXPECT_EQ(panel.txtLLTM[0], c.echo);
}

// The echo is degrees + minutes / 60 + seconds / 3600 with up to 15 significant digits: 10.405 /
// 3600 is 0.00289027..., which gives 127.002890277778. A sign on the degrees does not spread to
// the minutes, so -10 and 30 make -10 + 0.5 = -9.5, and 75 minutes simply add 1.25. Blanks around
// a number are passed over.
INSTANTIATE_TEST_SUITE_P(Terms, GeographicEcho,
                         testing::Values(EchoCase{{"127", "0", "10.405"}, "127.002890277778"},
                                         EchoCase{{"127.5", "", ""}, "127.5"},
                                         EchoCase{{"-10", "30", ""}, "-9.5"},  // each term keeps its sign
                                         EchoCase{{"37", "75", ""}, "38.25"},  // minutes beyond 59
                                         EchoCase{{" 127 ", "", ""}, "127"}),
    test_support::CaseName());

// The angle is 1e-10 degrees short of 127, which is 0.00000036 seconds. Ten decimals still show
// that, but the seconds, 59.99999964, round to 60.00000 at five decimals. They must then carry
// through the minutes into the degrees, or the boxes would read 126, 59 and 60.00000.
TEST_F(Conversion, SecondsCarryIntoTheWholeDegreesButNotIntoTheDecimalDegrees) {
  Select(kBessel, kGeographic, kBessel, kGeographic);
  TypeDms({"126.9999999999", "", "", "37", "", ""});
  ASSERT_EQ(Convert(), std::nullopt);
  EXPECT_EQ(panel.txtLLTM[2], "126.9999999999");
  EXPECT_EQ(panel.txtdms[6], "127");
  EXPECT_EQ(panel.txtdms[7], "0");
  EXPECT_EQ(panel.txtdms[8], "0.00000");
}

TEST_F(Conversion, GeographicOutputEmptiesTheGridFields) {
  Select(kBessel, kGeographic, kBessel, kGeographic);
  // These stand for the results of an earlier grid conversion. Left in place, they would look as
  // if they belonged to the new geographic point.
  panel.txtco[3] = "123.4567";
  panel.txtco[4] = "765.4321";
  ASSERT_EQ(Convert(), std::nullopt);
  EXPECT_EQ(panel.txtco[3], "");
  EXPECT_EQ(panel.txtco[4], "");
}

// Converts twice on one panel, first from degrees and then from a grid. The degree boxes are not
// read the second time, yet empty ones still become "0", while the echo stays at the 127 and 37 of
// the first conversion because only a geographic input writes it.
TEST_F(Conversion, GridInputFillsUnreadDegreesAndKeepsTheEcho) {
  Select(kBessel, kGeographic, kBessel, kGeographic);
  TypeDms({"127", "", "", "37", "", ""});
  ASSERT_EQ(Convert(), std::nullopt);

  Select(kBessel, kTmCentral, kBessel, kGeographic);
  // The first conversion has left "127", "37" and zeros in these boxes; they are emptied so that
  // the zeros found below must come from the second one.
  TypeDms({"", "", "", "", "", ""});
  TypeGrid("200000", "500000", "");
  ASSERT_EQ(Convert(), std::nullopt);
  for (std::size_t i = 0; i <= 5; ++i) EXPECT_EQ(panel.txtdms[i], "0");
  EXPECT_EQ(panel.txtLLTM[0], "127");
  EXPECT_EQ(panel.txtLLTM[1], "37");
}

// The comma has to work in both directions: "37,5" is read as 37.5, and the height and the seconds
// are written with a comma. Only the mark is checked in the outputs, as the digits are covered by
// the roads.
TEST_F(Conversion, DecimalCommaLocaleReadsAndWritesCommas) {
  Select(kBessel, kGeographic, kWgs84, kGeographic);
  TypeDms({"127", "0", "0", "37,5", "", ""});
  ASSERT_EQ(Convert(","), std::nullopt);
  EXPECT_EQ(panel.txtLLTM[1], "37,5");
  EXPECT_EQ(panel.txtco[5].find('.'), std::string::npos);
  EXPECT_NE(panel.txtco[5].find(','), std::string::npos);
  EXPECT_NE(panel.txtdms[11].find(','), std::string::npos);
}

TEST_F(Conversion, NothingCarriesOverBetweenConversions) {
  // The projection is looked up anew for every call: a grid conversion
  // after another grid gives what it gives on its own.
  Select(kWgs84, kUtm51, kBessel, kKatec);
  // The first conversion differs from the second in its input ellipsoid and input grid, and it
  // needs a datum shift as well. Its own result is not looked at; it only gives the second one
  // something to pick up by mistake.
  TypeGrid("300000", "4100000", "10");
  ASSERT_EQ(Convert(), std::nullopt);
  Select(kBessel, kTmCentral, kBessel, kKatec);
  TypeGrid("150000", "450000", "25");
  ASSERT_EQ(Convert(), std::nullopt);
  // The same numbers as in the GridToGridSameEllipsoid road, where this conversion runs on a new
  // panel.
  EXPECT_EQ(panel.txtco[3], "261906.8556");
  EXPECT_EQ(panel.txtco[4], "551002.5809");
}

TEST_F(Conversion, EngineMessageReachesTheSinkAndTheConversionGoesOn) {
  // A northing this far out leaves the footpoint latitude unsettled after
  // seven passes on the built-in ellipsoid.
  Select(kBessel, kTmCentral, kBessel, kGeographic);
  TypeGrid("200000", "3818711234698", "0");
  ASSERT_EQ(Convert(), std::nullopt);
  // Exactly one message is expected, and Convert has still returned no failure. The output boxes
  // are then only checked for being filled, since a latitude that has not settled has no exact
  // value to hold it to.
  EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(geodesy::kLatitudeFailedToConverge)});
  EXPECT_NE(panel.txtLLTM[3], "");
  EXPECT_NE(panel.txtdms[11], "");
  EXPECT_EQ(panel.txtco[5], "0.0000");
}

// `kind`, `field` and `text` describe the one failure to be reported, even where several texts of
// the case are bad. The ellipsoids and the output system are the same for all cases and are set by
// the tests.
struct FailureCase {
  const char* name;
  std::int16_t in_system;
  std::array<const char*, 6> dms;
  std::array<const char*, 3> grid;
  ConversionFailure::Kind kind;
  PanelField field;
  const char* text;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConversionFailures : public Conversion, public testing::WithParamInterface<FailureCase> {};

TEST_P(ConversionFailures, EndAtTheFirstBadTextInReadingOrder) {
  const FailureCase& c = GetParam();
  Select(kBessel, c.in_system, kWgs84, kUtm52);
  TypeDms(c.dms);
  TypeGrid(c.grid[0], c.grid[1], c.grid[2]);
  // Set after TypeGrid, which would empty txtco(3) again. The stale outputs must be gone after the
  // failure, while the earlier echo must survive it.
  panel.txtLLTM[0] = "earlier";
  panel.txtLLTM[2] = "stale";
  panel.txtco[3] = "stale";

  const std::optional<ConversionFailure> failure = Convert();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, c.kind);
  EXPECT_EQ(failure->field, c.field);
  EXPECT_EQ(failure->text, c.text);
  ExpectOutputsEmpty();
  EXPECT_EQ(panel.txtLLTM[0], "earlier") << "the echo is written only after all six texts are read";
  // The empty boxes are filled before any text is read, so this holds even when the first text
  // read is the bad one. The bad text itself stays in its box.
  for (std::size_t i = 0; i <= 5; ++i) EXPECT_NE(panel.txtdms[i], "") << "empty inputs become 0";
  EXPECT_NE(panel.txtco[0], "");
  EXPECT_NE(panel.txtco[1], "");
}

// Reading the texts without a panel must stop at the same box with the same kind of failure. No
// conversion is run, as each of these cases already fails while its texts are read.
TEST_P(ConversionFailures, EndAtTheSameTextWithoutAPanel) {
  const FailureCase& c = GetParam();
  Select(kBessel, c.in_system, kWgs84, kUtm52);
  TypeDms(c.dms);
  TypeGrid(c.grid[0], c.grid[1], c.grid[2]);
  TypedInput typed;
  const std::optional<ConversionFailure> failure = ReadTyped(typed);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, c.kind);
  EXPECT_EQ(failure->field, c.field);
  EXPECT_EQ(failure->text, c.text);
}

// The kind of failure for a text that is no number, not a floating-point NaN.
constexpr auto kNaN = ConversionFailure::Kind::kNotANumber;

// Several rows hold two bad texts to fix the order of reading. The height comes first: "12x" is
// reported although the longitude is "x". A geographic input then goes through its boxes by index,
// so "3o" in box 1 wins over "1.2.3" in box 4, and a grid input reads the northing before the
// easting, so "nan" wins over "abc". The words nan and inf and hexadecimal digits are refused as
// numbers. 1e999 is well formed but beyond the largest double, about 1.8e308, and so has a kind of
// its own.
INSTANTIATE_TEST_SUITE_P(
    BadTexts, ConversionFailures,
    testing::Values(
        FailureCase{"BlankHeightIsNotEmpty", kTmCentral, {"", "", "", "", "", ""}, {"200000", "500000", "  "},
                    kNaN, {Array::txtco, 2}, "  "},
        FailureCase{"HeightIsReadFirst", kGeographic, {"x", "", "", "", "", ""}, {"", "", "12x"}, kNaN,
                    {Array::txtco, 2}, "12x"},
        FailureCase{"DegreesInIndexOrder", kGeographic, {"127", "3o", "", "37", "1.2.3", ""}, {"", "", ""}, kNaN,
                    {Array::txtdms, 1}, "3o"},
        FailureCase{"LatitudeSeconds", kGeographic, {"127", "", "", "37", "", "12x"}, {"", "", ""}, kNaN,
                    {Array::txtdms, 5}, "12x"},
        FailureCase{"NorthingBeforeEasting", kTmCentral, {"", "", "", "", "", ""}, {"abc", "nan", "0"}, kNaN,
                    {Array::txtco, 1}, "nan"},
        FailureCase{"Easting", kKatec, {"", "", "", "", "", ""}, {"0x10", "500000", "0"}, kNaN,
                    {Array::txtco, 0}, "0x10"},
        FailureCase{"DegreesNotReadOnAGridInput", kTmCentral, {"bad", "", "", "", "", ""}, {"inf", "1", "0"},
                    kNaN, {Array::txtco, 0}, "inf"},
        FailureCase{"OverflowingText", kTmCentral, {"", "", "", "", "", ""}, {"1e999", "500000", "0"},
                    ConversionFailure::Kind::kOutOfRange, {Array::txtco, 0}, "1e999"}),
    [](const testing::TestParamInfo<FailureCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(Conversion, ArithmeticFaultEndsTheConversionAndNamesTheStep) {
  Select(kBessel, kTmCentral, kWgs84, kGeographic);
  // 1e200 fits a double, so the text is read without complaint and the fault arises only in the
  // inverse projection. That is why the failure names a step of the arithmetic and not a box.
  TypeGrid("1e200", "500000", "0");
  const std::optional<ConversionFailure> failure = Convert();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, ConversionFailure::Kind::kArithmeticFault);
  EXPECT_EQ(failure->step, "TmInverse: D2");
  EXPECT_EQ(failure->Describe(), "arithmetic fault in TmInverse: D2");
  ExpectOutputsEmpty();
}

TEST_F(Conversion, ArithmeticFaultInTheOutputStageWritesNothing) {
  // A longitude that turns into radians but overflows the projection.
  Select(kBessel, kGeographic, kBessel, kTmCentral);
  // The input stage succeeds here and the fault comes later, in the projection to the output grid.
  // No output box may be filled by then, not even the decimal degrees that were known before the
  // projection.
  TypeDms({"1e300", "", "", "37", "", ""});
  const std::optional<ConversionFailure> failure = Convert();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, ConversionFailure::Kind::kArithmeticFault);
  ExpectOutputsEmpty();
}

// The conversion of numbers reports the fault in the point's outcome, cmdtrans_Click by its return
// value. Both descriptions must be equal, so that a user reads the same words from a batch as from
// the window.
TEST_F(Conversion, ANumberConversionFailsAPointWithTheFaultOfTheOutputStage) {
  Select(kBessel, kGeographic, kBessel, kTmCentral);
  TypeDms({"1e300", "", "", "37", "", ""});
  TypedInput typed;
  ASSERT_EQ(ReadTyped(typed), std::nullopt);
  const PointOutcome outcome = ConvertedNumbers(typed);
  ASSERT_FALSE(outcome.converted());
  const std::optional<ConversionFailure> clicked = Convert();
  ASSERT_TRUE(clicked.has_value());
  EXPECT_EQ(clicked->kind, ConversionFailure::Kind::kArithmeticFault);
  EXPECT_EQ(outcome.failure.English(), clicked->Describe()) << "the fault cmdtrans_Click returns";
}

// Reason gives the cause alone, and Describe puts the name of the box in front of it. A caller
// that names the place in its own way can use the first.
TEST_F(Conversion, DescribesTheFailureForTheUser) {
  Select(kBessel, kGeographic, kBessel, kGeographic);
  TypeDms({"127", "", "", "37", "", "12x"});
  const std::optional<ConversionFailure> failure = Convert();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->Reason(), "\"12x\" is not a number");
  EXPECT_EQ(failure->Describe(), "txtdms(5): \"12x\" is not a number");
}

// `which` names the selection at fault with its index, 0 for the input and 1 for the output, as
// the failure gives it in `step`.
struct SelectionCase {
  std::array<std::int16_t, 2> ellipsoids;
  std::array<std::int16_t, 2> systems;
  const char* which;
};

void PrintTo(const SelectionCase& c, std::ostream* os) {
  *os << c.which << " out of range";
}

class InvalidSelections : public Conversion, public testing::WithParamInterface<SelectionCase> {};

TEST_P(InvalidSelections, AreRejectedBeforeAnythingIsWritten) {
  const SelectionCase& c = GetParam();
  panel.cboEllips = c.ellipsoids;
  panel.cboSystem = c.systems;
  // A bad text empties the outputs, but a bad selection must leave the panel wholly untouched.
  // This value, and the copy taken next, would show any write made before the selections are
  // checked.
  panel.txtco[3] = "kept";
  const ConversionPanel before = panel;
  const std::optional<ConversionFailure> failure = Convert();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, ConversionFailure::Kind::kInvalidSelection);
  EXPECT_EQ(failure->step, c.which);
  EXPECT_EQ(panel.txtco, before.txtco);
  EXPECT_EQ(panel.txtdms, before.txtdms);
  EXPECT_EQ(panel.txtLLTM, before.txtLLTM);
}

// The same bad selection is tried in three ways: MakeSelections returns the failure,
// cmdtrans_Click returns it too, and the constructor of CalculatorConversion throws it. The
// wording must be equal in all three.
TEST_P(InvalidSelections, AreRejectedAlikeForABatch) {
  const SelectionCase& c = GetParam();
  Selections selections;
  const std::optional<ConversionFailure> failure = MakeSelections({c.ellipsoids[0], c.systems[0]}, {c.ellipsoids[1], c.systems[1]}, selections);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, ConversionFailure::Kind::kInvalidSelection);
  EXPECT_EQ(failure->step, c.which);
  panel.cboEllips = c.ellipsoids;
  panel.cboSystem = c.systems;
  EXPECT_EQ(failure->Describe(), Convert()->Describe());
  try {
    CalculatorConversion({c.ellipsoids[0], c.systems[0]}, {c.ellipsoids[1], c.systems[1]});
    // Reached only if the constructor did not throw, so that a missing exception cannot pass
    // unnoticed.
    FAIL() << "a conversion of points between invalid selections";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(error.what(), failure->Describe());
  }
}

// Each row puts one index out of range, above or below, and leaves the other three at 0, so the
// name reported can only be that of the wrong one.
INSTANTIATE_TEST_SUITE_P(OutOfRange, InvalidSelections,
                         testing::Values(SelectionCase{{2, 0}, {0, 0}, "cboEllips(0)"},
                                         SelectionCase{{0, -1}, {0, 0}, "cboEllips(1)"},
                                         SelectionCase{{0, 0}, {7, 0}, "cboSystem(0)"},
                                         SelectionCase{{0, 0}, {0, -1}, "cboSystem(1)"}),
    test_support::CaseName());

}  // namespace
// The leg of a mixed conversion through PROJ: a grid to the geographic
// system of its own ellipsoid is the inverse projection alone.
TEST_F(Conversion, ANumberConversionToTheSameEllipsoidsGeographicSystemIsTheInverseProjection) {
  Select(kBessel, kTmCentral, kBessel, kGeographic);
  const PointOutcome outcome = ConvertedNumbers(TypedInput{200000, 500000, 12.5});
  ASSERT_TRUE(outcome.converted()) << outcome.failure.English();
  RecordingSink inverse_sink;
  // The expected value is worked out by calling the inverse projection directly. The degrees are
  // compared for exact equality, without a tolerance, so any further step on the way, such as a
  // datum shift, would show; the height must pass through as it is.
  const geodesy::GeographicCoordinate expected =
      geodesy::TmInverse(geodesy::SetupGridTm(kBessel, kTmCentral), 200000, 500000, inverse_sink);
  EXPECT_EQ(outcome.output.lon_degrees, geodesy::RadiansToDegrees(expected.lon));
  EXPECT_EQ(outcome.output.lat_degrees, geodesy::RadiansToDegrees(expected.lat));
  EXPECT_EQ(outcome.output.height, 12.5);
  EXPECT_FALSE(outcome.output.grid.has_value());
}

// Box 1 holds the minutes of the longitude, and the name in the message counts from 0 as the
// panel's array does.
TEST_F(Conversion, TheInputStageEndsAtABadTextAndNamesItsBox) {
  Select(kBessel, kGeographic, kBessel, kGeographic);
  TypeDms({"127", "x", "", "37", "", ""});
  const std::optional<ConversionFailure> failure = Convert();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->Describe(), "txtdms(1): \"x\" is not a number");
}

TEST_F(Conversion, TheTypedInputIsTheBoxesAsNumbersWithoutAnyProjection) {
  Select(kBessel, kTmCentral, kBessel, kTmCentral);
  TypeGrid("198056.4417", "", "7.5");
  TypedInput grid;
  ASSERT_EQ(ReadTyped(grid), std::nullopt);
  // The easting comes back as typed, which shows that reading does not project, and the empty
  // northing is a plain 0.
  EXPECT_EQ(grid.x, 198056.4417);
  EXPECT_EQ(grid.y, 0);
  EXPECT_EQ(grid.height, 7.5);

  Select(kBessel, kGeographic, kBessel, kGeographic);
  TypeDms({"127", "0", "10.405", "-37", "30", ""});
  TypedInput geographic;
  ASSERT_EQ(ReadTyped(geographic), std::nullopt);
  // For a geographic input x is the longitude and y the latitude, both in decimal degrees. The
  // minus sign of -37 does not reach the 30 minutes, so y is -37 + 0.5 = -36.5.
  EXPECT_EQ(geographic.x, geodesy::DmsToDegrees(127, 0, 10.405));
  EXPECT_EQ(geographic.y, geodesy::DmsToDegrees(-37, 30, 0));
  // The window's conversion writes back the "0" of an empty box and echoes
  // the degrees read.
  ASSERT_EQ(Convert(), std::nullopt);
  EXPECT_EQ(panel.txtdms[5], "0");
  EXPECT_EQ(panel.txtLLTM[0], "127.002890277778");
}

// An output the calculator's projections did not make, shown with its
// number texts.
TEST(OutputPointTexts, ShowAPointAsTheConversionDoes) {
  // X has a fifth decimal of 4, which rounds away: 200000.00004 becomes 200000,0000. Every text
  // with decimals takes the given separator, and no digits are grouped.
  const OutputTexts grid = OutputPointTexts(OutputPoint{127.5, 37.25, -1.5, geodesy::GridCoordinate{200000.00004, 600000}}, ",");
  EXPECT_EQ(grid[OutputSlot(box::kOutputX)], "200000,0000");
  EXPECT_EQ(grid[OutputSlot(box::kOutputY)], "600000,0000");
  EXPECT_EQ(grid[OutputSlot(box::kOutputZ)], "-1,5000");
  EXPECT_EQ(grid[OutputSlot(box::kOutputLon)], "127,5000000000");
  EXPECT_EQ(grid[OutputSlot(box::kOutputLat)], "37,2500000000");
  // Slots 5 to 10 hold the degrees, minutes and seconds of the longitude and then of the latitude:
  // 127.5 splits into 127, 30, 0 and 37.25 into 37, 15, 0.
  const std::array<std::string, 6> dms{grid[5], grid[6], grid[7], grid[8], grid[9], grid[10]};
  EXPECT_EQ(dms, (std::array<std::string, 6>{"127", "30", "0,00000", "37", "15", "0,00000"}));

  const OutputTexts geographic = OutputPointTexts(OutputPoint{127.5, 37.25, 3, std::nullopt}, ".");
  EXPECT_EQ(geographic[OutputSlot(box::kOutputX)], "");
  EXPECT_EQ(geographic[OutputSlot(box::kOutputZ)], "3.0000");
  // A value that is not finite must never become a text in a result, so formatting it throws; the
  // height and longitude beside it are valid.
  EXPECT_THROW(OutputPointTexts(OutputPoint{127.5, std::nan(""), 3, std::nullopt}, "."), geodesy::ArithmeticFault);
}

// A grid output, a geographic one (no X and Y), one whose seconds carry
// into the minutes and the degrees, and one far out, with long texts.
TEST(WriteOutputPointTexts, WritesTheTextsOfTheOutputBoxesEachFollowedByTheFieldEnd) {
  // In the third point the longitude is 1.4e-10 degrees, about 0.0000005 seconds, short of 127, so
  // its seconds round to 60 and carry up to 127, 0, 0. The latitude's 59.999999 seconds carry only
  // into the minutes: 37, 10 becomes 37, 11. The grid values there are smaller than the four
  // decimals can show.
  const OutputPoint points[] = {
      {127.5, 37.25, -1.5, geodesy::GridCoordinate{200000.00004, 600000}},
      {127.5, -37.25, 3, std::nullopt},
      {126.99999999986, 37 + 10.0 / 60 + 59.999999 / 3600, 0, geodesy::GridCoordinate{-0.00004, 1e-9}},
      {-1e300, 1e15, 1e20, geodesy::GridCoordinate{1e300, -4.5e15}},
  };
  for (const OutputPoint& point : points) {
    for (const char* separator : {".", ","}) {
      std::string expected;
      // The expected line is put together from OutputPointTexts, so the two ways of formatting are
      // held to each other, with a field end after the last text too.
      for (const std::string& text : OutputPointTexts(point, separator)) expected += text + ";";
      // The 16 characters past the end handed to the writer are a guard: they must still be '#'
      // afterwards. The writer gets exactly the room it needs, so a check that asks for one
      // character too many would fail as well.
      std::string room(expected.size() + 16, '#');
      char* end = WriteOutputPointTexts(room.data(), room.data() + expected.size(), point, separator, ';');
      ASSERT_NE(end, nullptr) << expected;
      EXPECT_EQ(std::string(room.data(), end), expected);
      EXPECT_EQ(room.substr(expected.size()), std::string(16, '#'));
      // One byte short, whichever text it cuts: none fits.
      EXPECT_EQ(WriteOutputPointTexts(room.data(), room.data() + expected.size() - 1, point, separator, ';'), nullptr);
    }
  }
  std::string room(64, '#');
  // A value that cannot be shown throws, while a null pointer is the answer to too little room; a
  // caller has to deal with the two apart.
  EXPECT_THROW(WriteOutputPointTexts(room.data(), room.data() + room.size(),
                                     OutputPoint{127.5, std::nan(""), 3, std::nullopt}, ".", ','),
               geodesy::ArithmeticFault);
}

TEST(MakeSelections, LooksUpTheProjectionsAndTheShiftOfTheTables) {
  Selections selections;
  ASSERT_EQ(MakeSelections({kBessel, kTmCentral}, {kWgs84, kUtm52}, selections), std::nullopt);
  // The addresses are compared, not the contents: a selection points at the table's own entry and
  // holds no copy of it.
  EXPECT_EQ(selections.input_projection, &geodesy::GridTm(kBessel, kTmCentral));
  EXPECT_EQ(selections.shift, geodesy::DatumShift(kBessel, kWgs84));
  EXPECT_NE(selections.shift, nullptr);
  EXPECT_EQ(selections.output_projection, &geodesy::GridTm(kWgs84, kUtm52));

  // Uses the same object again, still holding the pointers of the first call, so each must be set
  // back to null: a geographic system has no projection, and equal ellipsoids need no shift.
  ASSERT_EQ(MakeSelections({kWgs84, kGeographic}, {kWgs84, kGeographic}, selections), std::nullopt);
  EXPECT_EQ(selections.input_projection, nullptr);
  EXPECT_EQ(selections.shift, nullptr);
  EXPECT_EQ(selections.output_projection, nullptr);
}

// A slot is the index of a box in its list, and the texts of a point are stored by it. A box from
// the other list must throw, since any number returned for it would quietly pick the text of a
// different box.
TEST(BoxSlots, AreThePositionsInTheirListsAndRejectEveryOtherBox) {
  for (std::size_t slot = 0; slot < kInputBoxes.size(); ++slot) EXPECT_EQ(InputSlot(kInputBoxes[slot]), slot);
  EXPECT_THROW(InputSlot(box::kOutputX), std::out_of_range);
  EXPECT_THROW(InputSlot(box::kOutputLonDegrees), std::out_of_range);
  EXPECT_THROW(InputSlot(box::kInputLon), std::out_of_range) << "an echo box is written, not read";
  for (std::size_t slot = 0; slot < kOutputBoxes.size(); ++slot) EXPECT_EQ(OutputSlot(kOutputBoxes[slot]), slot);
  EXPECT_THROW(OutputSlot(box::kInputX), std::out_of_range);
  EXPECT_THROW(OutputSlot(box::kInputLat), std::out_of_range);
}

}  // namespace kcoord::conversion
