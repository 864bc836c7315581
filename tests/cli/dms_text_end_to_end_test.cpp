// The degrees, minutes and seconds of a single point's lines, read back by
// kcoord itself as the values of another point; the CSV columns of the same
// point keep the window's boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "csv_text.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord_process.hpp"

namespace kcoord::cli {
namespace {

using csv::testing_support::ParseCsv;
using testing_support::KcoordTest;
using testing_support::ProcessResult;

const std::vector<std::string> kGeographic{"-q", "--from", "wgs84:geo", "--to", "wgs84:geo"};

// Half a unit of the seconds' fifth decimal, in degrees, and of the tenth
// decimal of the degrees.
constexpr double kShown = 0.5e-5 / 3600 + 0.5e-10 + 1e-13;

struct Point {
  double lon;
  double lat;
  const char* what;
};

void PrintTo(const Point& point, std::ostream* out) {
  *out << point.what << " at " << std::setprecision(15) << point.lon << ' ' << point.lat;
}

// A lon or lat line of a single point: its decimal degrees and its text of
// degrees, minutes and seconds.
struct AngleLine {
  double degrees = NAN;
  std::string text;
};

AngleLine LineOf(const std::string& out, const std::string& name) {
  const std::size_t start = out.find(name + "  ");
  if (start == std::string::npos) {
    ADD_FAILURE() << "no line " << name << " in\n" << out;
    return {};
  }
  const std::string line = out.substr(start, out.find('\n', start) - start);
  const std::size_t decimal = line.find_first_not_of(' ', name.size());
  const std::size_t text = line.find("  ", decimal);
  return {std::stod(line.substr(decimal, text - decimal)), line.substr(text + 2)};
}

class DmsTextOfAPoint : public KcoordTest, public testing::WithParamInterface<Point> {
 protected:
  ProcessResult Convert(const std::vector<std::string>& values, const std::string& option = "-q") const {
    std::vector<std::string> arguments = kGeographic;
    arguments.push_back(option);
    arguments.push_back("--");  // before values that start with a minus sign
    arguments.insert(arguments.end(), values.begin(), values.end());
    const ProcessResult result = Run(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    return result;
  }
};

TEST_P(DmsTextOfAPoint, ReadsBackAsTheSameAngleWhileTheCsvColumnsAddUpToIt) {
  std::ostringstream lon;
  std::ostringstream lat;
  lon << std::setprecision(17) << GetParam().lon;
  lat << std::setprecision(17) << GetParam().lat;
  const ProcessResult shown = Convert({lon.str(), lat.str()});
  const AngleLine shown_lon = LineOf(shown.out, "lon");
  const AngleLine shown_lat = LineOf(shown.out, "lat");

  const ProcessResult read_back = Convert({shown_lon.text, shown_lat.text});
  EXPECT_NEAR(LineOf(read_back.out, "lon").degrees, shown_lon.degrees, kShown) << shown_lon.text;
  EXPECT_NEAR(LineOf(read_back.out, "lat").degrees, shown_lat.degrees, kShown) << shown_lat.text;

  const std::vector<std::vector<std::string>> rows = ParseCsv(Convert({lon.str(), lat.str()}, "--csv").out);
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<std::string>& header = rows[0];
  const auto cell = [&](const std::string& name) {
    const auto column = std::find(header.begin(), header.end(), name);
    EXPECT_NE(column, header.end()) << name;
    return column != header.end() ? std::stod(rows[1][static_cast<std::size_t>(column - header.begin())]) : NAN;
  };
  EXPECT_NEAR(geodesy::DmsToDegrees(cell("lon_d"), cell("lon_m"), cell("lon_s")), shown_lon.degrees, kShown);
  EXPECT_NEAR(geodesy::DmsToDegrees(cell("lat_d"), cell("lat_m"), cell("lat_s")), shown_lat.degrees, kShown);
}

INSTANTIATE_TEST_SUITE_P(
    Points, DmsTextOfAPoint,
    testing::Values(Point{-0.246, -33.5, "negative angles"}, Point{-126.9999999999, -89.9954, "a carry"},
                    Point{-179.9999, 90, "the western end and the north pole"},
                    Point{180, -89.9999, "the eastern end and near the south pole"},
                    Point{-1e-12, -3e-9, "tiny negatives"},
                    Point{126.9787704036, -37.5696935408, "Seoul City Hall mirrored south"}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::cli
