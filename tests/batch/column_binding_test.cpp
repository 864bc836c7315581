// Finding the coordinate columns by header name.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/batch/column_binding.hpp"

namespace kcoord::batch {
namespace {

using Header = std::vector<std::string_view>;

// An input's usual name and its position in the header. The defaulted comparison lets whole lists
// be compared and a single binding be searched for.
struct Bound {
  std::string name;
  std::size_t column;
  friend bool operator==(const Bound&, const Bound&) = default;
};

// Reduces a binding to names and positions. The order of binding.inputs is kept, so a comparison
// with the result checks the order as well.
std::vector<Bound> Inputs(const ColumnBinding& binding) {
  std::vector<Bound> inputs;
  for (const BoundColumn& input : binding.inputs) inputs.push_back({std::string(input.input.name), input.column});
  return inputs;
}

// The expected inputs stand in the order of the form, not of the header: for id,y,name,x the x at
// 3 comes before the y at 1, and the positions left over, 0 and 2, are copied.
TEST(BindColumns, FindsEachFormAnywhereAndCopiesTheRestInOrder) {
  struct Case {
    const char* name;
    Header header;
    bool geographic;
    std::vector<Bound> inputs;
    // Positions in the header, in rising order. A column that is neither here nor among the inputs
    // is dropped from the output.
    std::vector<std::size_t> copied;
  };
  const std::vector<Case> cases{
      {"grid", {"id", "y", "name", "x"}, false, {{"x", 3}, {"y", 1}}, {0, 2}},
      {"grid with z", {"z", "x", "y"}, false, {{"x", 1}, {"y", 2}, {"z", 0}}, {}},
      {"decimal degrees", {"lat", "lon", "z", "note"}, true, {{"lon", 1}, {"lat", 0}, {"z", 2}}, {3}},
      {"degrees, minutes, seconds",
       {"lat_s", "lat_m", "lat_d", "id", "lon_s", "lon_m", "lon_d"},
       true,
       {{"lon_d", 6}, {"lon_m", 5}, {"lon_s", 4}, {"lat_d", 2}, {"lat_m", 1}, {"lat_s", 0}},
       {3}},
      // Columns named like output columns are not copied through: the
      // output has its own, and kcoord reads its own output.
      {"grid input drops lon and lat", {"lon", "x", "y", "Lat", "id"}, false, {{"x", 1}, {"y", 2}}, {4}},
      {"geographic input drops x and y", {"x", "lon", "lat", "y"}, true, {{"lon", 1}, {"lat", 2}}, {}},
      {"its own geographic output",
       {"id", "x", "y", "z", "lon", "lat", "lon_d", "lon_m", "lon_s", "lat_d", "lat_m", "lat_s", "error"},
       true,
       {{"lon", 4}, {"lat", 5}, {"z", 3}},
       {0}},
      // Names match in any case and with blanks around; a name repeated
      // outside the coordinates is copied twice.
      {"any case and blanks", {" X", "Y ", "Z", "id", "id"}, false, {{"x", 0}, {"y", 1}, {"z", 2}}, {3, 4}},
      {"degrees in any case", {"LON_D", "Lon_M", "lon_s ", "lat_d", "lat_m", "LAT_S"}, true,
       {{"lon_d", 0}, {"lon_m", 1}, {"lon_s", 2}, {"lat_d", 3}, {"lat_m", 4}, {"lat_s", 5}}, {}},
      // Korean files' names, in any case and with blanks anywhere; those
      // of the other form are copied.
      {"the window's captions", {"번호", "X-좌표(m)", "Y-좌표(m)", "Z-값(m)"}, false, {{"x", 1}, {"y", 2}, {"z", 3}}, {0}},
      {"Korean names in any case and blanks", {"x 좌표 (M)", " y좌표", "표\u3000고", "경도"}, false,
       {{"x", 0}, {"y", 1}, {"z", 2}}, {3}},
      {"Korean decimal degrees", {"경도(Degree)", "위도 (degree)", "높이"}, true, {{"lon", 0}, {"lat", 1}, {"z", 2}}, {}},
      {"Korean degrees, minutes, seconds", {"경도(도)", "경도(분)", "경도(초)", "위도_도", "위도_분", "위도_초", "X좌표"}, true,
       {{"lon_d", 0}, {"lon_m", 1}, {"lon_s", 2}, {"lat_d", 3}, {"lat_m", 4}, {"lat_s", 5}}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnBinding binding = BindColumns(c.header, c.geographic);
    // Counts the dropped columns too: the case that reads kcoord's own output has 13 fields, of
    // which three are read and one is copied.
    EXPECT_EQ(binding.header_fields, c.header.size());
    EXPECT_EQ(Inputs(binding), c.inputs);
    EXPECT_EQ(binding.copied_columns, c.copied);
    // Stops the case on a wrong count, because the loop below indexes copied_names by the expected
    // positions and would read past a shorter list.
    ASSERT_EQ(binding.copied_names.size(), c.copied.size());
    for (std::size_t i = 0; i < c.copied.size(); ++i) EXPECT_EQ(binding.copied_names[i], c.header[c.copied[i]]);
  }
}

// Needs no state of its own: it only carries the parameter, one entry of kKoreanColumnNames for
// each run of the test.
class KoreanNames : public testing::TestWithParam<KoreanColumnName> {};

// Each name in a header of its form whose other columns have their usual
// names.
TEST_P(KoreanNames, BindTheirColumn) {
  const KoreanColumnName& korean = GetParam();
  // The usual names of the angles begin with "lon" or "lat". Whatever remains, z included, is
  // tried in a grid header.
  const bool geographic = korean.usual.starts_with("lo") || korean.usual.starts_with("la");
  const auto form = [&]() -> std::span<const conversion::BoxColumn> {
    if (!geographic) return conversion::kGridColumns;
    // The length tells the two geographic forms apart: "lon" and "lat" have three characters,
    // while names such as "lon_d" have five.
    if (korean.usual.size() > 3) return conversion::kDmsColumns;
    return conversion::kDecimalDegreeColumns;
  }();
  Header header;
  for (const conversion::BoxColumn& column : form) header.push_back(column.name);
  // Added to whichever form was chosen, so that a Korean name for z also finds a usual name to
  // replace.
  header.push_back("z");
  // The usual name disappears from the header, so its coordinate can be bound only if the Korean
  // name is recognised.
  std::replace(header.begin(), header.end(), korean.usual, korean.name);
  const ColumnBinding binding = BindColumns(header, geographic);
  // Were the usual name not in the chosen form, nothing would have been replaced and this would be
  // the header's size, a position that the search below does not find.
  const auto position = static_cast<std::size_t>(std::find(header.begin(), header.end(), korean.name) - header.begin());
  const std::vector<Bound> inputs = Inputs(binding);
  // Looks for the one binding under test. The other columns keep their usual names, which the
  // table of FindsEachFormAnywhereAndCopiesTheRestInOrder covers.
  EXPECT_NE(std::find(inputs.begin(), inputs.end(), Bound{std::string(korean.usual), position}), inputs.end());
  // Since z is optional, an unrecognised name for it would raise no error. It would show up here
  // as a column copied through.
  EXPECT_TRUE(binding.copied_columns.empty());
}

// Takes its values from the table itself, so a name added to kKoreanColumnNames is tested without
// a change here.
INSTANTIATE_TEST_SUITE_P(AsDocumented, KoreanNames, testing::ValuesIn(kKoreanColumnNames),
                         [](const testing::TestParamInfo<KoreanColumnName>& param) {
                           // GoogleTest accepts only ASCII letters, digits and underscores in
                           // these names, which rules out the Korean text. Several Korean names
                           // can share one usual name, as 표고 and 높이 do for z, so the index keeps
                           // the test names unique.
                           return std::string(param.param.usual) + "_" + std::to_string(param.index);
                         });

// Each header must be refused with exactly this text, so a change in the wording of a message has
// to be made here too.
TEST(BindColumns, NamesTheProblemOfAnUnusableHeader) {
  struct Case {
    Header header;
    bool geographic;
    std::string message;
  };
  // The message names the first missing column of the form. Names are quoted without their outer
  // blanks (" 38N" as "38N"), and a list of 13 columns stops after twelve with "...". Repeats are
  // found after case and blanks are ignored, so "z" and "Z " count as the same name.
  const std::vector<Case> cases{
      {{"id", "y"}, false, "the header has no column \"x\" (a grid input needs x,y); its columns are \"id\", \"y\""},
      {{"lon", "lat"}, false, "the header has no column \"x\" (a grid input needs x,y); its columns are \"lon\", \"lat\""},
      {{"x", "y"}, true,
       "the header has no column \"lon\" (a geographic input needs lon,lat or lon_d,lon_m,lon_s,lat_d,lat_m,lat_s); "
       "its columns are \"x\", \"y\""},
      {{"lon_d", "lon_m", "lon_s", "lat_d", "lat_s"}, true,
       "the header has no column \"lat_m\" (a geographic input needs lon,lat or lon_d,lon_m,lon_s,lat_d,lat_m,lat_s); "
       "its columns are \"lon_d\", \"lon_m\", \"lon_s\", \"lat_d\", \"lat_s\""},
      // A row of values, not names: a file without a header.
      {{"198056.4417", "451935.2860"}, false,
       "the first line holds values, not column names (\"198056.4417\", \"451935.2860\"): the file needs a header row "
       "such as x,y"},
      {{"P1", "127°00'10.405\"E", " 38N"}, true,
       "the first line holds values, not column names (\"P1\", \"127°00'10.405\"E\", \"38N\"): the file needs a header "
       "row such as lon,lat"},
      {{"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12", "c13"}, false,
       "the header has no column \"x\" (a grid input needs x,y); its columns are \"c1\", \"c2\", \"c3\", \"c4\", \"c5\", "
       "\"c6\", \"c7\", \"c8\", \"c9\", \"c10\", \"c11\", \"c12\", ..."},
      {{"x", "y", "x"}, false, "the header names column \"x\" twice"},
      {{"x", "y", "z", "Z "}, false, "the header names column \"z\" twice"},
      {{"X", "x", "y"}, false, "the header names column \"x\" twice"},
      {{"x", "y", "X좌표"}, false, "the header names columns \"x\" and \"X좌표\", which both mean x"},
      {{"X좌표", "Y좌표", "표고", "높이 (m)"}, false, "the header names columns \"표고\" and \"높이 (m)\", which both mean z"},
      {{"경도", "위도", "경도"}, true, "the header names column \"경도\" twice"},
  };
  for (const Case& c : cases) {
    try {
      // The result is dropped because the call has to throw. If it returns, the next line records
      // a failure under the expected message and the loop goes on to the remaining cases.
      BindColumns(c.header, c.geographic);
      ADD_FAILURE() << c.message;
    } catch (const csv::InputError& error) {
      // Compares the characters, not the pointers, because c.message is a std::string.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// ColumnOf gives the name to use for a box when speaking to the user. It comes from the header,
// without its blanks but in its own case: "Lon " becomes "Lon".
TEST(BindColumns, NamesABoxByItsColumn) {
  const ColumnBinding binding = BindColumns({"Lon ", "lat"}, true);
  EXPECT_EQ(binding.ColumnOf(conversion::box::kInputLatDegrees), "lat");
  // This header has no z column, so the box goes by its own control name.
  EXPECT_EQ(binding.ColumnOf(conversion::box::kInputZ), "txtco(2)");
  // The header's own name, and for an angle text's minutes and seconds its
  // column's.
  EXPECT_EQ(binding.ColumnOf(conversion::box::kInputLonDegrees), "Lon");
  EXPECT_EQ(binding.ColumnOf(conversion::box::kInputLonSeconds), "Lon");
  // True for the form with one column for each angle, whose field may hold a whole angle text.
  // False for the six columns, which hold the parts separately.
  EXPECT_TRUE(binding.angle_texts);
  EXPECT_FALSE(BindColumns({"lon_d", "lon_m", "lon_s", "lat_d", "lat_m", "lat_s"}, true).angle_texts);
}

// Each pair in names gives the usual name first, then the header's name to read it from. The
// header's name is matched without regard to case or outer blanks, so "n " finds "N".
TEST(BindColumns, ReadsTheColumnsNamedForItsCoordinates) {
  struct Case {
    const char* name;
    Header header;
    bool geographic;
    ColumnNames names;
    std::vector<Bound> inputs;
    std::vector<std::size_t> copied;
  };
  // In the swapped case x is read from the column "Y" at 2 and y from "X" at 1. In the next one
  // the column "x" is neither read, since x was given as "e", nor copied, since the output has an
  // x of its own.
  const std::vector<Case> cases{
      // A survey sheet with the northing called X.
      {"x and y swapped", {"ID", "X", "Y"}, false, {{{"x", "Y"}, {"y", "X"}}}, {{"x", 2}, {"y", 1}}, {0}},
      {"other names, the usual ones dropped", {"E", "x", "N", "H"}, false, {{{"x", "e"}, {"y", "n "}, {"z", "h"}}},
       {{"x", 0}, {"y", 2}, {"z", 3}}, {}},
      // Naming the six columns reads them though lon and lat are there.
      {"the six named", {"lon", "lat", "d1", "m1", "s1", "d2", "m2", "s2"}, true,
       {{{"lon_d", "d1"}, {"lon_m", "m1"}, {"lon_s", "s1"}, {"lat_d", "d2"}, {"lat_m", "m2"}, {"lat_s", "s2"}}},
       {{"lon_d", 2}, {"lon_m", 3}, {"lon_s", 4}, {"lat_d", 5}, {"lat_m", 6}, {"lat_s", 7}}, {}},
      {"lon and lat named", {"경도", "위도", "lon_d"}, true, {{{"lon", "경도"}, {"lat", "위도"}}},
       {{"lon", 0}, {"lat", 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made afresh for each case, so that only the names differ from the defaults.
    BindingOptions options;
    options.names = c.names;
    const ColumnBinding binding = BindColumns(c.header, c.geographic, options);
    EXPECT_EQ(Inputs(binding), c.inputs);
    EXPECT_EQ(binding.copied_columns, c.copied);
  }
  // The header does have an x, but a name given for a coordinate replaces the usual one: there is
  // no falling back to it, and the message quotes the name that was asked for.
  BindingOptions easting;
  easting.names = {{{"x", "Easting"}}};
  try {
    BindColumns({"x", "y"}, false, easting);
    ADD_FAILURE() << "a named column that is not there";
  } catch (const csv::InputError& error) {
    // Both sides are C strings here, for which EXPECT_EQ would compare addresses.
    EXPECT_STREQ(error.what(), "the header has no column \"Easting\" (given for x); its columns are \"x\", \"y\"");
  }
}

// With the survey's axes the column read as x fills the Y box and the column read as y fills the X
// box. The swap concerns the boxes only: the columns keep the names they were read by.
TEST(BindColumns, ReadsXAsTheNorthingWithTheSurveysAxes) {
  BindingOptions survey;
  survey.axes = Axes::kSurvey;
  survey.keep_input = true;
  const ColumnBinding binding = BindColumns({"id", "X좌표", "Y좌표"}, false, survey);
  EXPECT_EQ(binding.axes, Axes::kSurvey);
  // Feeding returns a pointer, which the next line follows, so a null one has to end the test
  // here.
  ASSERT_NE(binding.Feeding(box::kInputY), nullptr);
  EXPECT_EQ(binding.Feeding(box::kInputY)->column, 1u);
  EXPECT_EQ(binding.Feeding(box::kInputX)->column, 2u);
  // Names the column that really fills the box, so that a message about the Y box points the user
  // to X좌표.
  EXPECT_EQ(binding.ColumnOf(box::kInputY), "X좌표");
  // Copied under the names they are read by.
  EXPECT_EQ(binding.copied_names, (std::vector<std::string>{"id", "in_x", "in_y"}));
  // The same header with the default axes: column 1 now fills the X box.
  EXPECT_EQ(BindColumns({"id", "X좌표", "Y좌표"}, false).Feeding(box::kInputX)->column, 1u);
}

// keep_input copies the input columns too, each as "in_" and its usual name, so that they do not
// clash with the x, y and z of the output.
TEST(BindColumns, KeepsTheInputColumnsUnderNamesNoOutputColumnHas) {
  BindingOptions options;
  options.keep_input = true;
  // An in_ column of an earlier run with keep_input is dropped as the
  // output-named columns are.
  const ColumnBinding binding = BindColumns({"id", "Y", "x", "in_x", "note", "z"}, false, options);
  // The header's order is kept, with the inputs at 1, 2 and 5 among the others. Only the old in_x
  // at 3 is left out, since the x at 2 now takes that name.
  EXPECT_EQ(binding.copied_columns, (std::vector<std::size_t>{0, 1, 2, 4, 5}));
  EXPECT_EQ(binding.copied_names, (std::vector<std::string>{"id", "in_y", "in_x", "note", "in_z"}));
  // Without keep_input nothing else claims the name in_x, so such a column is copied like any
  // other.
  EXPECT_EQ(BindColumns({"id", "in_x", "x", "y"}, false).copied_names, (std::vector<std::string>{"id", "in_x"}));
}

// The position of an error column already in the input, found in any case. It is empty, not 0,
// when there is none, as 0 is a valid position.
TEST(BindColumns, FindsAnIncomingErrorColumn) {
  EXPECT_EQ(BindColumns({"x", "Error", "y"}, false).error_column, 1u);
  EXPECT_EQ(BindColumns({"x", "y"}, false).error_column, std::nullopt);
}

TEST(BindColumns, NamesTheDelimiterThatWouldFindTheColumns) {
  struct Case {
    Header header;
    bool geographic;
    char separator;
    std::string message;
  };
  // Each header is one field, as it comes out when a line is split at the wrong character. The
  // hint needs a delimiter that yields every required column: "id;x;n" split at ; has an x but no
  // y, so the plain list of columns is given instead.
  const std::vector<Case> cases{
      {{"id;x;y"}, false, ',',
       "the header has no column \"x\" (a grid input needs x,y); with --delimiter ; it has them"},
      {{"id\tlon\tlat"}, true, ',',
       "the header has no column \"lon\" (a geographic input needs lon,lat or lon_d,lon_m,lon_s,lat_d,lat_m,lat_s); "
       "with --delimiter tab it has them"},
      {{"id,x,y"}, false, ';',
       "the header has no column \"x\" (a grid input needs x,y); with --delimiter , it has them"},
      // No hint when no delimiter finds them all.
      {{"id;x;n"}, false, ',', "the header has no column \"x\" (a grid input needs x,y); its columns are \"id;x;n\""},
  };
  for (const Case& c : cases) {
    BindingOptions options;
    // The delimiter the header was already split with. BindColumns needs it to know which others
    // are worth suggesting.
    options.separator = c.separator;
    try {
      BindColumns(c.header, c.geographic, options);
      ADD_FAILURE() << c.message;
    } catch (const csv::InputError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// Parsed names have lost their quotes, so writing them must add quotes again where a name holds
// the separator or a quote, and double the quotes inside. The input's x and y are not copied:
// those after the copied names are the output's own.
TEST(AppendOutputHeader, CopiedNamesFirstRequotedThenTheOutputColumns) {
  const ColumnBinding binding = BindColumns({"point, no", "x", "say \"y\"", "y"}, false);
  std::string header;
  AppendOutputHeader(binding, header);
  EXPECT_EQ(header,
            "\"point, no\",\"say \"\"y\"\"\",x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error\n");
}

// What needs quotes depends on the separator: with ; the name "point; no" is quoted and "a,b" is
// not.
TEST(AppendOutputHeader, WritesTheDialectOfTheInput) {
  BindingOptions options;
  options.separator = ';';
  const ColumnBinding binding = BindColumns({"point; no", "x", "a,b", "y"}, false, options);
  std::string header;
  // The dialect is passed here as well as in the options above. It sets the separator between the
  // names and, through crlf, the line's ending.
  AppendOutputHeader(binding, header, {.separator = ';', .crlf = true});
  EXPECT_EQ(header, "\"point; no\";a,b;x;y;z;lon;lat;lon_d;lon_m;lon_s;lat_d;lat_m;lat_s;error\r\n");
}

}  // namespace
}  // namespace kcoord::batch
