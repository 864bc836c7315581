// Finding the coordinate columns by header name.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kcoord/batch/batch_error.hpp"
#include "kcoord/batch/column_binding.hpp"

namespace batch {
namespace {

using Header = std::vector<std::string_view>;

struct Bound {
  std::string name;
  std::size_t column;
  friend bool operator==(const Bound&, const Bound&) = default;
};

std::vector<Bound> Inputs(const ColumnBinding& binding) {
  std::vector<Bound> inputs;
  for (const BoundColumn& input : binding.inputs) inputs.push_back({std::string(input.input.name), input.column});
  return inputs;
}

TEST(BindColumns, FindsEachFormAnywhereAndCopiesTheRestInOrder) {
  struct Case {
    const char* name;
    Header header;
    bool geographic;
    std::vector<Bound> inputs;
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
      // The other input's columns are just columns: copied through.
      {"grid input keeps lon and lat", {"lon", "x", "y", "lat"}, false, {{"x", 1}, {"y", 2}}, {0, 3}},
      {"geographic input keeps x and y", {"x", "lon", "lat", "y"}, true, {{"lon", 1}, {"lat", 2}}, {0, 3}},
      // Names are exact: "X" is not x, and a name repeated outside the
      // coordinates is copied twice.
      {"exact names", {"X", "x", "y", "id", "id"}, false, {{"x", 1}, {"y", 2}}, {0, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnBinding binding = BindColumns(c.header, c.geographic);
    EXPECT_EQ(binding.header_fields, c.header.size());
    EXPECT_EQ(Inputs(binding), c.inputs);
    EXPECT_EQ(binding.copied_columns, c.copied);
    ASSERT_EQ(binding.copied_names.size(), c.copied.size());
    for (std::size_t i = 0; i < c.copied.size(); ++i) EXPECT_EQ(binding.copied_names[i], c.header[c.copied[i]]);
  }
}

TEST(BindColumns, NamesTheProblemOfAnUnusableHeader) {
  struct Case {
    Header header;
    bool geographic;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"id", "y"}, false, "the header has no column \"x\" (a grid input needs x,y)"},
      {{"lon", "lat"}, false, "the header has no column \"x\" (a grid input needs x,y)"},
      {{"x", "y"}, true,
       "the header has no column \"lon\" (a geographic input needs lon,lat or lon_d,lon_m,lon_s,lat_d,lat_m,lat_s)"},
      {{"lon_d", "lon_m", "lon_s", "lat_d", "lat_s"}, true,
       "the header has no column \"lat_m\" (a geographic input needs lon,lat or lon_d,lon_m,lon_s,lat_d,lat_m,lat_s)"},
      {{"lon", "lat", "lon_d", "lon_m", "lon_s", "lat_d", "lat_m", "lat_s"}, true,
       "the header has both lon,lat and lon_d,lon_m,lon_s,lat_d,lat_m,lat_s columns; keep one form"},
      {{"x", "y", "x"}, false, "the header names column \"x\" twice"},
      {{"x", "y", "z", "z"}, false, "the header names column \"z\" twice"},
  };
  for (const Case& c : cases) {
    try {
      BindColumns(c.header, c.geographic);
      ADD_FAILURE() << c.message;
    } catch (const InputError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(BindColumns, NamesABoxByItsColumn) {
  const ColumnBinding binding = BindColumns({"lon", "lat"}, true);
  EXPECT_EQ(binding.ColumnOf(conversion::box::kInputLatDegrees), "lat");
  EXPECT_EQ(binding.ColumnOf(conversion::box::kInputZ), "txtco(2)");
}

TEST(AppendOutputHeader, CopiedNamesFirstRequotedThenTheOutputColumns) {
  const ColumnBinding binding = BindColumns({"point, no", "x", "say \"y\"", "y"}, false);
  std::string header;
  AppendOutputHeader(binding, header);
  EXPECT_EQ(header,
            "\"point, no\",\"say \"\"y\"\"\",x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error\n");
}

}  // namespace
}  // namespace batch
