#include "sure_grid_box.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace kcoord::crs::detail {
namespace {

using conversion::LonLatBox;

// Nearer a pole, a step of the grid turns into ever more longitude.
constexpr double kFarthestLatitude = 80;
// Samples on each edge of the region for the box's first guess.
constexpr std::size_t kGuessSamples = 64;
// The steps along the box's edges in its unit (metres, mostly): their
// images lie some thousandths of a degree apart at Korea's latitudes.
constexpr double kProofStep = 500;
// Beyond these samples on its edges, a box is given up: a grid in another
// unit than metres, or a region the size of a continent.
constexpr std::size_t kMostProofSamples = 1 << 16;

LonLatBox Shrunk(const LonLatBox& box, double margin) {
  return {box.west + margin, box.east - margin, box.south + margin, box.north - margin};
}

// Points in a pipeline's `direction`, in place; false when PROJ gives one
// no finite result.
bool TransformAll(PJ* pipeline, PJ_DIRECTION direction, std::vector<double>& xs, std::vector<double>& ys) {
  Proj().proj_errno_reset(pipeline);
  Proj().proj_trans_generic(pipeline, direction, xs.data(), sizeof(double), xs.size(), ys.data(), sizeof(double),
                            ys.size(), nullptr, 0, 0, nullptr, 0, 0);
  const bool failed = Proj().proj_errno(pipeline) != 0;
  Proj().proj_errno_reset(pipeline);
  const auto finite = [](double value) { return std::isfinite(value); };
  return !failed && std::all_of(xs.begin(), xs.end(), finite) && std::all_of(ys.begin(), ys.end(), finite);
}

// The straight line from (x0, y0) to (x1, y1) in `samples` points, its
// ends included.
struct Edge {
  double x0, y0, x1, y1;
  std::size_t samples;

  void AppendTo(std::vector<double>& xs, std::vector<double>& ys) const {
    for (std::size_t i = 0; i < samples; ++i) {
      const double along = static_cast<double>(i) / static_cast<double>(samples - 1);
      xs.push_back(x0 + (x1 - x0) * along);
      ys.push_back(y0 + (y1 - y0) * along);
    }
  }
};

// The four edges of a box, west, east, south and north.
std::array<Edge, 4> EdgesOf(double west, double east, double south, double north, std::size_t across,
                            std::size_t along) {
  return {Edge{west, south, west, north, along}, Edge{east, south, east, north, along},
          Edge{west, south, east, south, across}, Edge{west, north, east, north, across}};
}

}  // namespace

std::optional<GridBox> SureGridBox(PJ* to_geographic, const LonLatBox& region) {
  if (!(region.west >= -180 && region.east <= 180 && std::fabs(region.south) <= kFarthestLatitude &&
        std::fabs(region.north) <= kFarthestLatitude)) {
    return std::nullopt;
  }
  const LonLatBox proved = Shrunk(region, kSureMarginDegrees);
  const LonLatBox guessed = Shrunk(region, 2 * kSureMarginDegrees);
  if (!(guessed.west < guessed.east && guessed.south < guessed.north)) return std::nullopt;

  // The guess: the grid between the innermost points of each of the
  // region's edges, taken in a little farther.
  std::vector<double> xs;
  std::vector<double> ys;
  for (const Edge& edge : EdgesOf(guessed.west, guessed.east, guessed.south, guessed.north, kGuessSamples,
                                  kGuessSamples)) {
    edge.AppendTo(xs, ys);
  }
  if (!TransformAll(to_geographic, PJ_INV, xs, ys)) return std::nullopt;
  const auto guessed_edge = [](std::vector<double>& values, std::size_t index) {
    return std::span(values).subspan(index * kGuessSamples, kGuessSamples);
  };
  const GridBox box{std::ranges::max(guessed_edge(xs, 0)), std::ranges::min(guessed_edge(xs, 1)),
                    std::ranges::max(guessed_edge(ys, 2)), std::ranges::min(guessed_edge(ys, 3))};
  if (!(box.west < box.east && box.south < box.north)) return std::nullopt;

  // The proof, on the box's edges.
  const double across = std::ceil((box.east - box.west) / kProofStep) + 1;
  const double along = std::ceil((box.north - box.south) / kProofStep) + 1;
  if (!(2 * (across + along) <= kMostProofSamples)) return std::nullopt;
  xs.clear();
  ys.clear();
  std::vector<std::size_t> ends;
  for (const Edge& edge : EdgesOf(box.west, box.east, box.south, box.north, static_cast<std::size_t>(across),
                                  static_cast<std::size_t>(along))) {
    edge.AppendTo(xs, ys);
    ends.push_back(xs.size());
  }
  if (!TransformAll(to_geographic, PJ_FWD, xs, ys)) return std::nullopt;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!proved.Contains(xs[i], ys[i])) return std::nullopt;
    const bool edge_goes_on = std::find(ends.begin(), ends.end(), i + 1) == ends.end();
    if (edge_goes_on && !(std::fabs(xs[i + 1] - xs[i]) < kSureMarginDegrees / 2 &&
                          std::fabs(ys[i + 1] - ys[i]) < kSureMarginDegrees / 2)) {
      return std::nullopt;
    }
  }
  return box;
}

}  // namespace kcoord::crs::detail
