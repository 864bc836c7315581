// CRSs that count other angles than degrees from Greenwich (grads, a prime
// meridian of Paris or Rome): kcoord's lon and lat are degrees from
// Greenwich all the same, in and out. The oracle is PROJ's own cs2cs, run
// here: cs2cs gives such a CRS's angles in degrees from its own meridian,
// and its transformation to the CRS's twin on Greenwich (EPSG:4275 for
// NTF (Paris)) gives them from Greenwich.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "csv_text.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "kcoord_process.hpp"

namespace kcoord::cli {
namespace {

using csv::testing_support::ParseCsv;
using testing_support::KcoordTest;
using testing_support::ProcessResult;
using Rows = std::vector<std::vector<std::string>>;

enum Column { kX, kY, kZ, kLon, kLat };

/// Coordinates in a CRS's own axis order, as cs2cs reads and writes them.
using Cs2csPoint = std::array<double, 3>;

struct Place {
  const char* name;
  double lon;  ///< degrees from Greenwich
  double lat;
};

const std::vector<Place> kPlaces{{"Paris", 2.3372, 48.8567}, {"Rome", 12.4923, 41.8902}, {"Seoul", 127, 37.5},
                                 {"near the antimeridian", -179.2, -16.5}};

struct ForeignCrs {
  int code;
  const char* counts;  ///< how the CRS counts its angles
  int greenwich_twin;  ///< the geographic CRS on the same ellipsoid that counts degrees from Greenwich
  bool projected;      ///< easting, northing (else latitude, longitude in cs2cs's order)
};

void PrintTo(const ForeignCrs& crs, std::ostream* out) { *out << "EPSG:" << crs.code << " counts " << crs.counts; }

class ForeignAngles : public KcoordTest, public testing::WithParamInterface<ForeignCrs> {
 protected:
  // cs2cs --3d --area EPSG:1135 (as kcoord picks its operation) from
  // EPSG:`source` to EPSG:`target` on `points`.
  std::vector<Cs2csPoint> Cs2cs(int source, int target, const std::vector<Cs2csPoint>& points) const {
    std::ostringstream input;
    input.precision(17);
    for (const Cs2csPoint& point : points) input << point[0] << ' ' << point[1] << ' ' << point[2] << '\n';
    WriteFile("cs2cs.in", input.str());
    const std::string command = std::string(KCOORD_CS2CS) + " --3d --area EPSG:1135 -f %.12f EPSG:" +
                                std::to_string(source) + " EPSG:" + std::to_string(target) + " < '" +
                                Path("cs2cs.in").string() + "'";
    FILE* const pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    std::string output;
    for (char buffer[4096]; pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr;) output += buffer;
    EXPECT_EQ(pipe != nullptr ? ::pclose(pipe) : -1, 0) << command;
    std::vector<Cs2csPoint> out;
    std::istringstream lines(output);
    for (Cs2csPoint point; lines >> point[0] >> point[1] >> point[2];) out.push_back(point);
    EXPECT_EQ(out.size(), points.size()) << command << " wrote\n" << output;
    return out;
  }

  // kcoord's output rows, without the header, for a file of kPlaces' lon
  // and lat.
  Rows KcoordOnPlaces(const std::string& from, const std::string& to) const {
    std::string csv = "lon,lat\n";
    for (const Place& place : kPlaces) {
      csv += numtext::FormatFixed(place.lon, 10, ".") + "," + numtext::FormatFixed(place.lat, 10, ".") + "\n";
    }
    WriteFile("in.csv", csv);
    const ProcessResult result = Run({"--from", from, "--to", to, "in.csv"});
    EXPECT_EQ(result.status, 0) << result.err;
    Rows rows = ParseCsv(result.out);
    EXPECT_EQ(rows.size(), kPlaces.size() + 1) << result.out;
    if (!rows.empty()) rows.erase(rows.begin());  // the header
    return rows;
  }
};

// kPlaces as cs2cs reads a geographic CRS of EPSG's: latitude first.
std::vector<Cs2csPoint> PlacesLatitudeFirst() {
  std::vector<Cs2csPoint> points;
  for (const Place& place : kPlaces) points.push_back({place.lat, place.lon, 0});
  return points;
}

// Within a unit of the tenth decimal kcoord shows.
constexpr double kShownDegrees = 1e-10;

TEST_P(ForeignAngles, ConvertedToTheCrsLonAndLatAreDegreesFromGreenwich) {
  const ForeignCrs crs = GetParam();
  const Rows rows = KcoordOnPlaces("epsg:4326", "epsg:" + std::to_string(crs.code));
  const std::vector<Cs2csPoint> own = Cs2cs(4326, crs.code, PlacesLatitudeFirst());
  const std::vector<Cs2csPoint> greenwich = Cs2cs(crs.code, crs.greenwich_twin, own);
  ASSERT_EQ(rows.size(), kPlaces.size());
  ASSERT_EQ(greenwich.size(), kPlaces.size());
  for (std::size_t i = 0; i < kPlaces.size(); ++i) {
    SCOPED_TRACE(kPlaces[i].name);
    if (crs.projected) {
      EXPECT_NEAR(std::stod(rows[i][kX]), own[i][0], 1e-4);
      EXPECT_NEAR(std::stod(rows[i][kY]), own[i][1], 1e-4);
    }
    EXPECT_NEAR(std::stod(rows[i][kLon]), greenwich[i][1], kShownDegrees);
    EXPECT_NEAR(std::stod(rows[i][kLat]), greenwich[i][0], kShownDegrees);
  }
}

INSTANTIATE_TEST_SUITE_P(Crs, ForeignAngles,
                         testing::Values(ForeignCrs{4807, "grads from Paris", 4275, false},
                                         ForeignCrs{27572, "metres on grads from Paris", 4275, true},
                                         ForeignCrs{4806, "degrees from Rome", 4265, false}),
                         test_support::CaseName());

class ForeignGeographicAngles : public ForeignAngles {};

TEST_P(ForeignGeographicAngles, ConvertedFromTheCrsLonAndLatAreReadAsDegreesFromGreenwich) {
  const ForeignCrs crs = GetParam();
  const Rows rows = KcoordOnPlaces("epsg:" + std::to_string(crs.code), "epsg:4326");
  const std::vector<Cs2csPoint> wgs84 =
      Cs2cs(crs.code, 4326, Cs2cs(crs.greenwich_twin, crs.code, PlacesLatitudeFirst()));
  ASSERT_EQ(rows.size(), kPlaces.size());
  ASSERT_EQ(wgs84.size(), kPlaces.size());
  for (std::size_t i = 0; i < kPlaces.size(); ++i) {
    SCOPED_TRACE(kPlaces[i].name);
    EXPECT_NEAR(std::stod(rows[i][kLon]), wgs84[i][1], kShownDegrees);
    EXPECT_NEAR(std::stod(rows[i][kLat]), wgs84[i][0], kShownDegrees);
  }
}

INSTANTIATE_TEST_SUITE_P(Crs, ForeignGeographicAngles,
                         testing::Values(ForeignCrs{4807, "grads from Paris", 4275, false},
                                         ForeignCrs{4806, "degrees from Rome", 4265, false}),
                         test_support::CaseName());

}  // namespace
}  // namespace kcoord::cli
