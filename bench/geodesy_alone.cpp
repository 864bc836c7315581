// The geodesy of a grid-to-grid batch alone: what the formulas cost with no
// reading, parsing, formatting or writing around them.
//
// Reads x and y from a CSV as kcoord_bench.py writes it (id,x,y), before the
// timing, then converts every point from bessel:tm-central to wgs84:utm52 as
// the command line does: TmInverse four points at a time (TmInverseLanes,
// the points it leaves through TmInverse), the Molodensky shift and
// TmForward. Prints the median seconds of five passes over all points and a
// checksum of the results. Added to the floor's time it bounds what one job
// of the command line can reach with these formulas.
//
// Built by bench/kcoord_bench.py against the build tree's geodesy library;
// not part of the build or the tests. Usage: geodesy_alone FILE
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kcoord/geodesy/datum_shift.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/lanes.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "median_of_passes.hpp"

namespace {

struct Quiet : kcoord::geodesy::MessageSink {
  void Show(std::string_view) override {}
};

double ConvertAll(const std::vector<kcoord::geodesy::GridCoordinate>& points) {
  using namespace kcoord::geodesy;
  Quiet quiet;
  const TmParams& input = GridTm(kBessel, kTmCentral);
  const TmParams& output = GridTm(kWgs84, kUtm52);
  const MolodenskyParams& shift = *DatumShift(kBessel, kWgs84);
  double checksum = 0;
  for (std::size_t first = 0; first < points.size(); first += kLanes) {
    const std::size_t lanes = std::min(kLanes, points.size() - first);
    std::array<GridCoordinate, kLanes> grid{};
    std::copy_n(points.begin() + static_cast<std::ptrdiff_t>(first), lanes, grid.begin());
    const LaneMask todo = LaneBit(lanes) - 1;
    std::array<GeographicCoordinate, kLanes> geographic{};
    const LaneMask done = TmInverseLanes(input, todo, grid, geographic);
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      if (!InLanes(done, lane)) geographic[lane] = TmInverse(input, grid[lane].x, grid[lane].y, quiet);
      const GeodeticPosition shifted = MolodenskyShift(shift, geographic[lane].lat, geographic[lane].lon, 0);
      const GridCoordinate result = TmForward(output, shifted.lon, shifted.lat, quiet);
      checksum += result.x + result.y + shifted.height;
    }
  }
  return checksum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: geodesy_alone FILE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string line;
  std::getline(in, line);  // the header
  std::vector<kcoord::geodesy::GridCoordinate> points;
  while (std::getline(in, line)) {
    const std::size_t x_at = line.find(',') + 1;
    const std::size_t y_at = line.find(',', x_at) + 1;
    points.push_back({std::strtod(line.c_str() + x_at, nullptr), std::strtod(line.c_str() + y_at, nullptr)});
  }
  const PassesTimed timed = MedianOfFivePasses([&] { return ConvertAll(points); });
  std::printf("%.6f %zu %.6e\n", timed.median_seconds, points.size(), timed.checksum);
  return 0;
}
