// Rows through the converter, checked against the pipeline run by hand on
// a panel filled the way a user fills the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kcoord/batch/row_converter.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "csv_text.hpp"
#include "no_messages.hpp"
#include "system_printing.hpp"

namespace kcoord::batch {
namespace {

using csv::testing_support::Fields;
using csv::testing_support::ParseCsv;
using csv::testing_support::ReadRecords;
using csv::testing_support::RecordsOf;

using geodesy::kBessel;
using geodesy::kGeographic;
using geodesy::kTmCentral;
using geodesy::kUtm52;
using geodesy::kWgs84;
// The systems most cases need.
constexpr conversion::CalculatorSystem kBesselTm{kBessel, kTmCentral};
constexpr conversion::CalculatorSystem kBesselGeo{kBessel, kGeographic};

// The panel a user would fill: the geographic texts into txtdms(0..5), the
// grid texts into txtco(0..1), the height into txtco(2).
struct TypedPoint {
  // Longitude's degrees, minutes and seconds come first, then latitude's. A plain decimal degree
  // therefore goes into 0 and 3, and the other four stay empty.
  std::array<std::string, 6> dms;
  std::string x, y, z;
};

// Fills a fresh panel, runs the conversion on it and returns the twelve cells a converted row must
// end with, in the order of the output header: x, y, z, lon, lat, the three parts of each angle,
// and an empty error. Tests compare these texts with the tail of an output row.
std::vector<std::string> PipelineCells(const TypedPoint& point, conversion::CalculatorSystem from, conversion::CalculatorSystem to) {
  conversion::ConversionPanel panel;
  panel.cboEllips = {from.ellipsoid, to.ellipsoid};
  panel.cboSystem = {from.system, to.system};
  // Boxes 0 to 5 are the input; the conversion's own angle parts come back in 6 to 11.
  for (std::size_t i = 0; i < 6; ++i) panel.txtdms[i] = point.dms[i];
  panel.txtco[0] = point.x;
  panel.txtco[1] = point.y;
  panel.txtco[2] = point.z;
  test_support::NoMessages sink;
  // A returned value means the conversion was refused, so a test may pass only points the pipeline
  // accepts. EXPECT is used because gtest's ASSERT needs a function that returns void.
  EXPECT_FALSE(conversion::cmdtrans_Click(panel, {".", sink}).has_value());
  return {panel.txtco[3],   panel.txtco[4],   panel.txtco[5],   panel.txtLLTM[2], panel.txtLLTM[3],
          panel.txtdms[6],  panel.txtdms[7],  panel.txtdms[8],  panel.txtdms[9],  panel.txtdms[10],
          panel.txtdms[11], ""};
}

// Converts the rows of `csv` (header first) and returns the output rows
// without the header.
struct Converted {
  std::vector<std::vector<std::string>> rows;
  // True where the converter's error for that record is empty; indexed like the data records, with
  // the header left out.
  std::vector<bool> ok;
  std::vector<EngineMessage> messages;
};

// Every row, failed, short or long ones too, has the fields of the output
// header. `text`, if given, receives the output rows as written.
Converted ConvertCsv(const std::string& csv, conversion::CalculatorSystem from, conversion::CalculatorSystem to,
                     const RowOptions& options = {}, std::string* text = nullptr, BindingOptions binding_options = {}) {
  // One separator serves reading the input, binding the columns and reading the output back. If
  // they differed, a semicolon file would come apart into the wrong fields.
  const char separator = options.dialect.separator;
  const csv::CsvRecords records = ReadRecords(csv, csv::CsvReader::kDefaultBufferSize, std::string::npos, separator);
  binding_options.separator = separator;
  // A geographic source binds longitude and latitude columns, any other source x and y, so the
  // same header can bind differently for another `from`.
  const ColumnBinding binding = BindColumns(records.Fields(0), from.geographic(), binding_options);
  std::string header;
  AppendOutputHeader(binding, header, options.dialect);
  // The header is parsed back as CSV so that its real width can be held against output_fields()
  // here and against each row below.
  const std::size_t header_fields = Fields(ReadRecords(header, 64, std::string::npos, separator)).at(0).size();
  EXPECT_EQ(header_fields, binding.output_fields());
  RowConverter converter(binding, Converter(from, to), options);
  Converted converted;
  csv::TextBuffer out;
  const csv::CsvRecords rows = RecordsOf(records, 1);
  RowLines lines;
  converter.ConvertRecords(rows, out, converted.messages, lines);
  // The errors are indexed within the batch just converted, so they are read after ConvertRecords
  // and before the converter is used again.
  for (std::size_t record = 0; record < rows.size(); ++record) converted.ok.push_back(converter.error(record).empty());
  // The raw text is kept because parsing it would hide the quoting, the separator and the line
  // ends.
  if (text != nullptr) *text = out.view();
  converted.rows = Fields(ReadRecords(out.view(), csv::CsvReader::kDefaultBufferSize, std::string::npos, separator));
  for (std::size_t row = 0; row < converted.rows.size(); ++row) {
    EXPECT_EQ(converted.rows[row].size(), header_fields) << "output row " << row << " of\n" << csv;
  }
  return converted;
}

// The buffer holds 64 characters with the terminator and snprintf cuts off what is longer; the
// coordinates and heights formatted here need far fewer.
std::string Text(double value, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The row must have at least `count` fields. Copied input columns stand before the results and
// vary in number, so tests pick the results from the end: 12 cells run from x to error.
std::vector<std::string> Tail(const std::vector<std::string>& row, std::size_t count) {
  return {row.end() - static_cast<std::ptrdiff_t>(count), row.end()};
}

// Goes through each source and target pair of ellipsoid and system with four points apiece,
// converts them as one CSV batch and compares each row with a hand-filled panel. The cells are
// compared as text, so a difference in the last digit shown is a failure.
TEST(RowConverter, EveryPairOfSystemsGivesThePipelineResultOfTheSamePanel) {
  // A fixed seed gives the same points at each run, so a failing pair can be run again.
  std::mt19937_64 random(20240501);
  std::uniform_real_distribution<double> lon(125.2, 129.6), lat(33.1, 38.6), height(-20, 900);
  constexpr std::int16_t kEllipsoids = geodesy::EllipsoidTable::kRows;
  // kLastRow is an index, so one more than it is the number of systems.
  constexpr std::int16_t kSystems = geodesy::GridSystemTable::kLastRow + 1;
  for (std::int16_t from_ellipsoid = 0; from_ellipsoid < kEllipsoids; ++from_ellipsoid) {
    for (std::int16_t from_system = 0; from_system < kSystems; ++from_system) {
      for (std::int16_t to_ellipsoid = 0; to_ellipsoid < kEllipsoids; ++to_ellipsoid) {
        for (std::int16_t to_system = 0; to_system < kSystems; ++to_system) {
          const conversion::CalculatorSystem from{from_ellipsoid, from_system};
          const conversion::CalculatorSystem to{to_ellipsoid, to_system};
          SCOPED_TRACE(testing::PrintToString(from) + " -> " + testing::PrintToString(to));
          std::string csv;
          std::vector<TypedPoint> points;
          for (int i = 0; i < 4; ++i) {
            TypedPoint point;
            // Points 0 and 2 have a height, 1 and 3 leave the cell empty, so both kinds alternate
            // within one batch.
            const bool with_z = i % 2 == 0;
            if (with_z) point.z = Text(height(random), "%.3f");
            if (from.geographic()) {
              point.dms[0] = Text(lon(random), "%.9f");
              point.dms[3] = Text(lat(random), "%.9f");
            } else {
              // A grid point inside the area: the pipeline's own projection
              // of a geographic one, as typed input.
              const TypedPoint geographic{{Text(lon(random), "%.8f"), "", "", Text(lat(random), "%.8f"), "", ""}, "", "", ""};
              // The ellipsoid is the same on both sides, which leaves the projection. The x and y
              // are taken as the texts the panel shows, so their rounding is part of the input for
              // the converter and for the pipeline alike.
              const auto grid = PipelineCells(geographic, {from.ellipsoid, kGeographic}, from);
              point.x = grid[0];
              point.y = grid[1];
            }
            points.push_back(point);
          }
          if (from.geographic()) {
            csv = "id,lon,lat,z\n";
            for (std::size_t i = 0; i < points.size(); ++i) {
              csv += "P" + std::to_string(i) + "," + points[i].dms[0] + "," + points[i].dms[3] + "," + points[i].z + "\n";
            }
          } else {
            // The id stands between x and y here, so the columns have to be found by name and not
            // by position.
            csv = "x,id,y,z\n";
            for (std::size_t i = 0; i < points.size(); ++i) {
              csv += points[i].x + ",P" + std::to_string(i) + "," + points[i].y + "," + points[i].z + "\n";
            }
          }
          const Converted converted = ConvertCsv(csv, from, to);
          // Fatal, because the loop below indexes the rows by point.
          ASSERT_EQ(converted.rows.size(), points.size());
          for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_TRUE(converted.ok[i]);
            // A copied column comes before the results, wherever it stood in the input.
            EXPECT_EQ(converted.rows[i].front(), "P" + std::to_string(i));
            EXPECT_EQ(Tail(converted.rows[i], 12), PipelineCells(points[i], from, to));
          }
          EXPECT_TRUE(converted.messages.empty());
        }
      }
    }
  }
}

// The columns come in reverse order, and the values are ones a normalising converter would change:
// 75 minutes, and a negative degree beside a positive minute. They must reach the boxes as
// written, with the empty seconds as an empty box.
TEST(RowConverter, DegreesMinutesSecondsGoIntoTheirSixBoxes) {
  const conversion::CalculatorSystem from{kBessel, kGeographic};
  const conversion::CalculatorSystem to{kWgs84, kUtm52};
  const TypedPoint point{{"127", "30", "15.25", "-37", "75", ""}, "", "", "12.5"};
  const Converted converted = ConvertCsv(
      "lat_s,lat_m,lat_d,lon_s,lon_m,lon_d,z\n,75,-37,15.25,30,127,12.5\n", from, to);
  ASSERT_EQ(converted.rows.size(), 1u);
  EXPECT_EQ(Tail(converted.rows[0], 12), PipelineCells(point, from, to));
}

TEST(RowConverter, EachRowStartsFromEmptyBoxes) {
  // The second row has no z: its height box is empty, not the first row's.
  const conversion::CalculatorSystem from{kBessel, kTmCentral};
  const conversion::CalculatorSystem to{kBessel, kGeographic};
  const Converted converted = ConvertCsv("x,y,z\n200000,500000,100\n190000,450000,\n", from, to);
  ASSERT_EQ(converted.rows.size(), 2u);
  EXPECT_EQ(Tail(converted.rows[1], 12), PipelineCells({{}, "190000", "450000", ""}, from, to));
  // x, y and z are all bound, so nothing is copied and index 2 is z. Had the first row's height
  // stayed in its box, its 100 would show up here.
  EXPECT_EQ(converted.rows[1][2], "0.0000");
}

TEST(RowConverter, EachRowConvertsAsOnAFreshPanel) {
  // One converter for all rows: a box no column feeds holds what the
  // pipeline left in it, whatever row came before, a failed or a short one
  // included; a box fed an empty cell holds nothing of the row before.
  struct Case {
    const char* name;
    conversion::CalculatorSystem from;
    std::string csv;
    std::vector<std::optional<TypedPoint>> rows;  ///< nothing for a failed row
  };
  // In each case a good row follows the refused ones, so a leftover shows in its cells. In the
  // first, "12x" fails after y or x may have been filled and "190000" is a field short;
  // 190000,450000 must then convert as if it were alone.
  const std::vector<Case> cases{
      {"no height column",
       {kBessel, kTmCentral},
       "x,y\n200000,500000\n12x,500000\n190000\n190000,450000\n",
       {TypedPoint{{}, "200000", "500000", ""}, std::nullopt, std::nullopt, TypedPoint{{}, "190000", "450000", ""}}},
      {"decimal degrees",
       {kWgs84, kGeographic},
       "lon,lat\n127.5,37.25\n127,38E\n126.75,36.5\n",
       {TypedPoint{{"127.5", "", "", "37.25", "", ""}, "", "", ""}, std::nullopt,
        TypedPoint{{"126.75", "", "", "36.5", "", ""}, "", "", ""}}},
      {"degrees, minutes and seconds",
       {kBessel, kGeographic},
       "lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,z\n127,30,15.25,37,,,12.5\n127,1\n126,,,36,45,30,\n",
       {TypedPoint{{"127", "30", "15.25", "37", "", ""}, "", "", "12.5"}, std::nullopt,
        TypedPoint{{"126", "", "", "36", "45", "30"}, "", "", ""}}},
  };
  const conversion::CalculatorSystem to{kWgs84, kUtm52};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = ConvertCsv(c.csv, c.from, to);
    ASSERT_EQ(converted.rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      // A case's missing point stands for a row that must fail, so one list gives both the
      // expected outcome and the panel to compare with.
      EXPECT_EQ(converted.ok[i], c.rows[i].has_value()) << "row " << i;
      if (c.rows[i]) {
        EXPECT_EQ(Tail(converted.rows[i], 12), PipelineCells(*c.rows[i], c.from, to)) << "row " << i;
      }
    }
  }
}

TEST(RowConverter, AFailedRowKeepsItsCellsAndNamesTheColumn) {
  struct Case {
    conversion::CalculatorSystem from;
    std::string csv;
    std::string error;
  };
  // The reason quotes the cell as it stands, which tells a lone space from an empty cell and a
  // letter O from a zero. 1e999 has the form of a number but exceeds a double, so it gets a reason
  // of its own. Rows with too few or too many fields are refused with both counts, and the
  // header's count includes the copied id.
  const std::vector<Case> cases{
      {kBesselTm, "id,x,y\nP1,12x,500000\n", "x: \"12x\" is not a number"},
      {kBesselTm, "id,x,y\nP1,200000,5e\n", "y: \"5e\" is not a number"},
      {kBesselTm, "id,x,y,z\nP1,200000,500000, \n", "z: \" \" is not a number"},
      {kBesselTm, "id,x,y\nP1,200000,1e999\n", "y: \"1e999\" is too large"},
      {kBesselGeo, "id,lon,lat\nP1,127,38E\n", "lat: \"38E\" is not a number"},
      {kBesselGeo, "id,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s\nP1,127,0,0,38,0,12x\n",
       "lat_s: \"12x\" is not a number"},
      {kBesselGeo, "id,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s\nP1,127,3O,0,38,0,0\n",
       "lon_m: \"3O\" is not a number"},
      {kBesselTm, "id,x,y\nP1,200000\n", "the row has 2 fields, the header 3"},
      {kBesselTm, "id,x,y\nP1,Seoul,200000,500000\n", "the row has 4 fields, the header 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    const Converted converted = ConvertCsv(c.csv, c.from, {kWgs84, kGeographic});
    ASSERT_EQ(converted.rows.size(), 1u);
    EXPECT_FALSE(converted.ok[0]);
    const std::vector<std::string>& row = converted.rows[0];
    EXPECT_EQ(row.front(), "P1");
    EXPECT_EQ(row.back(), c.error);
    // A failed row leaves the eleven result cells from x to lat_s empty and puts the reason in the
    // twelfth, so no half-converted coordinate is written.
    std::vector<std::string> cells(11, "");
    cells.push_back(c.error);
    EXPECT_EQ(Tail(row, 12), cells);
  }
}

TEST(RowConverter, ARowTakesNoCellFromTheRowBefore) {
  // One converter, one output buffer: a failed or short row after a full one
  // must not show the cells of the row before.
  const conversion::CalculatorSystem from{kBessel, kTmCentral};
  const conversion::CalculatorSystem to{kBessel, kGeographic};
  // P2 and P3 fail between two good rows. P2 ends before its note, which must come out empty and
  // not as P1's "a,b"; P3 still has its own note n3 although its x is refused.
  const Converted converted =
      ConvertCsv("id,x,note,y\nP1,200000,\"a,b\",500000\nP2,200000\nP3,12x,n3,500000\nP4,190000,,450000\n", from, to);
  ASSERT_EQ(converted.rows.size(), 4u);
  EXPECT_EQ(converted.ok, (std::vector<bool>{true, false, false, true}));
  const std::vector<std::string> no_coordinates(11, "");
  // Puts the copied cells in front of the results: id then note, in the order of the input,
  // although x stands between them there.
  const auto cells = [](std::string id, std::string note, std::vector<std::string> tail) {
    tail.insert(tail.begin(), {std::move(id), std::move(note)});
    return tail;
  };
  std::vector<std::string> short_row = no_coordinates;
  short_row.push_back("the row has 2 fields, the header 4");
  EXPECT_EQ(converted.rows[1], cells("P2", "", short_row));
  std::vector<std::string> failed = no_coordinates;
  failed.push_back("x: \"12x\" is not a number");
  EXPECT_EQ(converted.rows[2], cells("P3", "n3", failed));
  EXPECT_EQ(converted.rows[3], cells("P4", "", PipelineCells({{}, "190000", "450000", ""}, from, to)));
  EXPECT_EQ(converted.rows[0], cells("P1", "a,b", PipelineCells({{}, "200000", "500000", ""}, from, to)));
}

TEST(RowConverter, EngineMessagesCarryTheLineAndTheRowKeepsItsResult) {
  // A footpoint this far out does not settle within seven passes.
  const Converted converted =
      ConvertCsv("x,y\n200000,500000\n\n200000,-12036942424457.387\n", kBesselTm, kBesselGeo);
  ASSERT_EQ(converted.rows.size(), 2u);
  EXPECT_TRUE(converted.ok[1]);
  EXPECT_EQ(converted.rows[1][4], "-90.0000000000");
  EXPECT_EQ(converted.messages, (std::vector<EngineMessage>{{4, "Latitude failed to converge"}}));
}

TEST(RowConverter, AnAngleTextConvertsAsTheSixBoxesAndLeavesNothingForTheNextRow) {
  // After a row of angle texts, whose parts fill the minute and second
  // boxes, a plain number must find them empty again.
  const conversion::CalculatorSystem to{kWgs84, kUtm52};
  // The four rows mix notations: signs with a trailing S, colons with a leading minus, a direction
  // letter before the number, and plain decimals right after each row that filled the minute and
  // second boxes.
  const Converted converted = ConvertCsv(
      "lon,lat\n127°30'15.25\"E,37 45 30S\n127.5,37.5\n-126:59:50.5,N37°\n127.25,37.25\n", kBesselGeo, to);
  ASSERT_EQ(converted.rows.size(), 4u);
  EXPECT_EQ(converted.ok, (std::vector<bool>{true, true, true, true}));
  // South goes into each part, not just the degrees, so that adding up -37, -45 minutes and -30
  // seconds gives -37.7583. The same holds for -126:59:50.5 below, whose three parts are all
  // negative.
  EXPECT_EQ(Tail(converted.rows[0], 12), PipelineCells({{"127", "30", "15.25", "-37", "-45", "-30"}, "", "", ""}, kBesselGeo, to));
  EXPECT_EQ(Tail(converted.rows[1], 12), PipelineCells({{"127.5", "", "", "37.5", "", ""}, "", "", ""}, kBesselGeo, to));
  EXPECT_EQ(Tail(converted.rows[2], 12), PipelineCells({{"-126", "-59", "-50.5", "37", "", ""}, "", "", ""}, kBesselGeo, to));
  EXPECT_EQ(Tail(converted.rows[3], 12), PipelineCells({{"127.25", "", "", "37.25", "", ""}, "", "", ""}, kBesselGeo, to));
}

// An empty x or y fails its row, while an empty z, as in P3, is accepted even without the option.
// With empty_as_zero the same three rows convert.
TEST(RowConverter, MissingDataFailsItsRowUnlessEmptyIsZero) {
  const std::string csv = "id,x,y,z\nP1,,,\nP2,200000,,\nP3,200000,500000,\n";
  const Converted strict = ConvertCsv(csv, kBesselTm, kBesselGeo);
  EXPECT_EQ(strict.ok, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(strict.rows[0].back(), "y: empty");  // y is read before x, as the window reads them
  EXPECT_EQ(strict.rows[1].back(), "y: empty");
  EXPECT_EQ(Tail(strict.rows[2], 12), PipelineCells({{}, "200000", "500000", ""}, kBesselTm, kBesselGeo));
  RowOptions options;
  options.empty_as_zero = true;
  const Converted zero = ConvertCsv(csv, kBesselTm, kBesselGeo, options);
  EXPECT_EQ(zero.ok, (std::vector<bool>{true, true, true}));
  // The expected panel has its boxes left empty, not filled with "0": the option has to give what
  // the pipeline itself makes of empty boxes.
  EXPECT_EQ(Tail(zero.rows[0], 12), PipelineCells({{}, "", "", ""}, kBesselTm, kBesselGeo));
  EXPECT_EQ(Tail(zero.rows[1], 12), PipelineCells({{}, "200000", "", ""}, kBesselTm, kBesselGeo));
}

// Both rows have the same valid coordinates; what differs is the error cell. A reason read there
// fails the row and is written out again, so converting an earlier output does not turn its failed
// rows into good ones.
TEST(RowConverter, AReasonInTheErrorColumnFailsTheRowAgain) {
  const Converted converted =
      ConvertCsv("x,y,error\n200000,500000,\n200000,500000,\"x: \"\"1O\"\" is not a number\"\n", kBesselTm, kBesselGeo);
  EXPECT_EQ(converted.ok, (std::vector<bool>{true, false}));
  EXPECT_EQ(converted.rows[1].back(), "x: \"1O\" is not a number");
  // The input's error column is not copied in front, so index 3 is lon; it stays empty although x
  // and y could have been converted.
  EXPECT_EQ(converted.rows[1][3], "");
}

// Calls the converter directly because ConvertCsv does not hand back the RowLines. A result beyond
// the limits fails its row, while a valid place far away converts and has its line listed.
TEST(RowConverter, AResultThatNamesNoPlaceFailsAndOneFarFromKoreaIsTold) {
  const csv::CsvRecords records = ReadRecords("lon,lat\n127,37\n139.69,35.69\n127,90.0000000001\n-540.5,0\n12x,0\n");
  const ColumnBinding binding = BindColumns(records.Fields(0), true);
  RowConverter converter(binding, Converter(kBesselGeo, kBesselGeo));
  std::vector<EngineMessage> messages;
  RowLines lines;
  csv::TextBuffer out;
  const csv::CsvRecords rows = RecordsOf(records, 1);
  converter.ConvertRecords(rows, out, messages, lines);
  EXPECT_EQ(lines.failed, (std::vector<std::uint64_t>{4, 5, 6}));
  std::vector<std::pair<std::string, bool>> outcomes;
  for (std::size_t record = 0; record < rows.size(); ++record) {
    // Lists of lines are matched by the record's line number in the file, not by its index in the
    // batch. A failed row must not be listed as outside the area as well.
    const bool outside = std::count(lines.outside_area.begin(), lines.outside_area.end(), rows.Line(record)) > 0;
    outcomes.emplace_back(converter.error(record).English(), outside);
  }
  EXPECT_EQ(outcomes, (std::vector<std::pair<std::string, bool>>{
                          {"", false},
                          {"", true},
                          {"no position on the earth: latitude 90.0000000001\u00b0 is beyond \u00b190\u00b0", false},
                          {"no position on the earth: longitude -540.5000000000\u00b0 is beyond \u00b1540\u00b0", false},
                          {"lon: \"12x\" is not a number", false}}));
}

TEST(RowConverter, WritesEachAngleAsOneTextWithTheDecimalsAsked) {
  RowOptions options;
  options.seconds_decimals = 3;
  BindingOptions binding;
  binding.dms_text = true;
  const Converted converted = ConvertCsv("id,lon,lat\nA,-0.246,37.5\nB,127.0028902778,-33.5\nC,12x,1\n", kBesselGeo,
                                         kBesselGeo, options, nullptr, binding);
  ASSERT_EQ(converted.rows.size(), 3u);
  // The part cells and the text split a negative angle differently. For -0.246 the cells give 45
  // and 14.400, which add up with a degree of -1: -1 + 45/60 + 14.4/3600. The text splits the size
  // of the angle, 0°14'45.600", and shows the sign as W.
  const std::vector<std::string>& a = converted.rows[0];
  // id, x ... lat_s, lon_dms, lat_dms, error
  EXPECT_EQ(std::vector<std::string>(a.begin() + 7, a.end()),
            (std::vector<std::string>{"45", "14.400", "37", "30", "0.000", "0°14'45.600\"W", "37°30'00.000\"N", ""}));
  // 127.0028902778 leaves 0.1734 minutes, so 0 minutes and 10.405 seconds. The text pads minutes
  // and seconds to two digits, but not the degrees, as the 0° above shows.
  const std::vector<std::string>& b = converted.rows[1];
  EXPECT_EQ(std::vector<std::string>(b.end() - 3, b.end()),
            (std::vector<std::string>{"127°00'10.405\"E", "33°30'00.000\"S", ""}));
  EXPECT_EQ(converted.rows[2].back(), "lon: \"12x\" is not a number");
  // Each text reads back as a lon or lat cell, to the seconds' decimals.
  for (const auto& row : {a, b}) {
    // The row ends with lon_dms, lat_dms and error, so the third cell from the end is the
    // longitude's text.
    const auto boxes = ReadDmsText(row[row.size() - 3], Axis::kLongitude, DecimalMarks::kPoint);
    ASSERT_TRUE(boxes.has_value());
    // The parts can simply be added because each has the sign of the angle: for A, the 14 minutes
    // and 45.6 seconds west both count as negative and sum to -0.246.
    const double lon = std::stod(boxes->degrees) + std::stod(boxes->minutes) / 60 + std::stod(boxes->seconds) / 3600;
    // Half a unit of the third decimal of a second, in degrees, is the most that rounding the text
    // can have moved the angle. Index 4 is the decimal lon, after id, x, y and z.
    EXPECT_NEAR(lon, std::stod(row[4]), 0.0005 / 3600);
  }
}

TEST(RowConverter, ReadsItsOwnOutputWithTheDmsTextsAsOutputColumns) {
  BindingOptions options;
  options.dms_text = true;
  const ColumnBinding binding = BindColumns({"id", "lon", "lat"}, true, options);
  std::string header;
  AppendOutputHeader(binding, header);
  EXPECT_EQ(header, "id,x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,lon_dms,lat_dms,error\n");
  const csv::CsvRecords own = ReadRecords(header);
  // Columns named like the output's own are left out of the copied ones, so feeding an output back
  // in does not double them; id is all that remains.
  EXPECT_EQ(BindColumns(own.Fields(0), true, options).copied_names, (std::vector<std::string>{"id"}));
  // Without the texts asked for, such columns are the file's own.
  EXPECT_EQ(BindColumns(own.Fields(0), true).copied_names, (std::vector<std::string>{"id", "lon_dms", "lat_dms"}));
}

TEST(RowConverter, ReadsAndWritesXAsTheNorthingWithTheSurveysAxes) {
  BindingOptions survey;
  survey.axes = Axes::kSurvey;
  const Converted swapped =
      ConvertCsv("id,x,y\nP,451935.2860,198056.4417\nQ,12x,1\n", kBesselTm, kBesselTm, {}, nullptr, survey);
  // The file's x, 451935.2860, is the northing and belongs in the panel's y box; its y,
  // 198056.4417, goes into the x box.
  const std::vector<std::string> cells = PipelineCells({{}, "198056.4417", "451935.2860", ""}, kBesselTm, kBesselTm);
  ASSERT_EQ(swapped.rows.size(), 2u);
  // x the northing, y the easting; every other cell as kcoord's own axes give it.
  std::vector<std::string> expected{"P", cells[1], cells[0]};
  // Starts at z, after the swapped pair, and runs through the angles to the empty error cell.
  expected.insert(expected.end(), cells.begin() + 2, cells.end());
  EXPECT_EQ(swapped.rows[0], expected);
  // The reason names the column as the file calls it, x, although under these axes the cell feeds
  // the y box.
  EXPECT_EQ(swapped.rows[1].back(), "x: \"12x\" is not a number");
}

TEST(RowConverter, TellsTheLinesOfRowsBeyondTheirBelt) {
  const csv::CsvRecords records =
      ReadRecords("x,y\n198056.4417,451935.2860\n560000,210000\n560000,560000\n200000,5e6\n");
  const ColumnBinding binding = BindColumns(records.Fields(0), false);
  RowConverter converter(binding, Converter(kBesselTm, kBesselGeo));
  std::vector<EngineMessage> messages;
  RowLines lines;
  csv::TextBuffer out;
  converter.ConvertRecords(RecordsOf(records, 1), out, messages, lines);
  EXPECT_EQ(lines.outside_belt, (std::vector<std::uint64_t>{3, 4}));
  EXPECT_EQ(lines.swapped_within_belt, (std::vector<std::uint64_t>{3}));
  // Far outside the area, a row is told as such alone.
  EXPECT_EQ(lines.outside_area, (std::vector<std::uint64_t>{5}));
}

TEST(RowConverter, WritesTheRowsInTheDialectOfTheFile) {
  // Semicolons, CRLF and decimal commas in and out; a copied cell holding
  // the separator is quoted, a comma in it is not.
  RowOptions options;
  options.dialect = {';', false, true};
  // With a semicolon as separator a comma is free to be a decimal mark, so 200000,5 reads as
  // 200000.5, while the error text still quotes the cell as written.
  options.input_marks = DecimalMarks::kPointOrComma;
  options.decimal_comma = true;
  std::string text;
  const Converted converted =
      ConvertCsv("id;x;y\n\"P;1\";200000,5;500000\nQ,2;12x;1\n", kBesselTm, kBesselGeo, options, &text);
  std::vector<std::string> cells = PipelineCells({{}, "200000.5", "500000", ""}, kBesselTm, kBesselGeo);
  std::string expected = "\"P;1\";";
  // Leaves out the last cell, the empty error: it has no separator after it, so a good row ends
  // with a semicolon and then the line end.
  for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
    std::replace(cells[i].begin(), cells[i].end(), '.', ',');
    expected += cells[i] + ";";
  }
  // The twelve semicolons are the one after the id and one after each of the eleven empty results.
  // The reason is quoted because it holds quotes itself, and those are doubled.
  expected += "\r\nQ,2;;;;;;;;;;;;\"x: \"\"12x\"\" is not a number\"\r\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace kcoord::batch

namespace kcoord::batch {
namespace {

// What a converter writes for every record after the header of `csv`.
struct Written {
  std::string text;
  // The sum of what the ConvertRecords calls return, so the returned count is compared along with
  // the text.
  std::uint64_t failed = 0;
  std::vector<EngineMessage> messages;
  RowLines lines;

  // Compares the text, the count, the messages and the RowLines together, so a batch that writes
  // the right rows but reports a wrong line still fails.
  friend bool operator==(const Written&, const Written&) = default;
};

// gtest finds this by argument-dependent lookup and prints the rows as readable text when a
// comparison fails.
void PrintTo(const Written& written, std::ostream* os) {
  *os << written.failed << " failed, " << written.messages.size() << " messages, " << written.lines.outside_area.size()
      << " outside the area:\n"
      << written.text;
}

struct LanesCase {
  const char* name;
  conversion::CalculatorSystem from;
  conversion::CalculatorSystem to;
  // The header comes first, and each line, the last one too, must end with a newline: the test
  // cuts the rows apart there, so a quoted cell must not contain one.
  std::string csv;
};

void PrintTo(const LanesCase& c, std::ostream* os) { *os << c.name; }

class ConvertRecords : public testing::TestWithParam<LanesCase> {};

// Rows that fail, show a message or land far from Korea among ordinary
// ones, so that each of them falls in every lane of the four (its record
// moves by one at each rotation of the rows).
TEST_P(ConvertRecords, WritesWhatEachRowAloneWritesWhereverTheOddRowsFall) {
  const LanesCase& c = GetParam();
  const std::string header = c.csv.substr(0, c.csv.find('\n') + 1);
  std::vector<std::string> rows;
  // Each piece keeps its newline, so the rows can be joined again in another order without adding
  // any.
  for (std::size_t at = header.size(); at < c.csv.size();) {
    const std::size_t end = c.csv.find('\n', at) + 1;
    rows.push_back(c.csv.substr(at, end - at));
    at = end;
  }
  for (std::size_t rotation = 0; rotation < geodesy::kLanes; ++rotation) {
    std::string csv = header;
    // Rotation 1 starts with the second row and puts the first one last, so the set of rows is the
    // same while their records shift.
    for (std::size_t row = 0; row < rows.size(); ++row) csv += rows[(row + rotation) % rows.size()];
    SCOPED_TRACE(testing::Message() << "rows rotated by " << rotation);
    csv::CsvRecords records = ReadRecords(csv);
    const ColumnBinding binding = BindColumns(records.Fields(0), c.from.geographic());
    // Read again without the header so that record 0 is the first row. Both converters get these
    // same records, so the line numbers they report agree.
    records = ReadRecords(csv.substr(header.size()));

    // The reference run: batches of a single record, in which no other row can share the lanes.
    // The one converter is kept throughout, so it also has to start each row afresh.
    RowConverter one_by_one(binding, Converter(c.from, c.to));
    Written expected;
    csv::TextBuffer out;
    for (std::size_t record = 0; record < records.size(); ++record) {
      // The calls add to the same buffer, messages and lines, and the counts are summed, which
      // makes the total comparable with one call on the whole batch.
      expected.failed +=
          one_by_one.ConvertRecords(RecordsOf(records, record, 1), out, expected.messages, expected.lines);
    }
    expected.text = out.view();

    // A converter of its own, so nothing from the one-by-one run can help or disturb the batch.
    RowConverter in_lanes(binding, Converter(c.from, c.to));
    Written actual;
    csv::TextBuffer lanes_out;
    actual.failed = in_lanes.ConvertRecords(records, lanes_out, actual.messages, actual.lines);
    actual.text = lanes_out.view();
    EXPECT_EQ(actual, expected);
    // Guards the test data: two runs would also agree on ordinary rows alone, so a case without a
    // failing row proves too little.
    EXPECT_GT(expected.failed, 0u);
    // A case that starts from a grid must also produce an engine message, as its far-off footpoint
    // does; a geographic source is exempt.
    EXPECT_FALSE(expected.messages.empty() && c.from.system != kGeographic);
  }
}

INSTANTIATE_TEST_SUITE_P(
    OddRowsAmongOrdinaryOnes, ConvertRecords,
    testing::Values(
        LanesCase{"grid to geographic",
                  kBesselTm, kBesselGeo,
                  "id,x,y\n"
                  "P1,200000,500000\n"
                  "P2,200000,-12036942424457.387\n"  // a footpoint that does not settle
                  "P3,12x,500000\n"
                  "P4,200000,6500000\n"  // beyond the north pole
                  "P5,1e200,500000\n"    // an arithmetic fault
                  "P6,150000.25,420000.5\n"
                  "P7,210000\n"
                  "P8,-9000000,500000\n"  // far from Korea
                  "P9,,500000\n"},
        LanesCase{"grid to grid across the datums",
                  kBesselTm, {kWgs84, kUtm52},
                  "x,y,z\n"
                  "200000,500000,10\n"
                  "200000,-12036942424457.387,0\n"
                  "250000.5,380000.25,\n"
                  "1e200,500000,0\n"
                  "199000,501000,1e309\n"
                  "200000,6500000,0\n"
                  "201000,499000,5\n"},
        LanesCase{"geographic to grid",
                  kBesselGeo, {kBessel, kTmCentral},
                  "lon,lat\n"
                  "127,37\n"
                  "127.5,1e308\n"  // its radians overflow
                  "127,90.0000000001\n"
                  "139.69,35.69\n"
                  "126 59 30,37 30 15\n"
                  "x,37\n"
                  "128,38\n"}),
    [](const testing::TestParamInfo<LanesCase>& param_info) {
      // gtest does not accept spaces in a parameterised test's name, so "grid to geographic"
      // becomes grid_to_geographic. The names must stay distinct after this.
      std::string name = param_info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
}  // namespace kcoord::batch
