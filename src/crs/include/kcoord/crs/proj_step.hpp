// PROJ's step on the points of one batch, on one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "kcoord/conversion/point_conversion.hpp"
#include "kcoord/crs/step_plan.hpp"
#include "kcoord/messages/phrase.hpp"

namespace kcoord::crs {

/// The points of one batch, as the arrays PROJ transforms in one call.
struct StepPoints {
  /// In: the source coordinates (easting and northing in the CRS's unit, or
  /// longitude and latitude in degrees from Greenwich; height in metres).
  /// Out: the target's, a geographic target's in its own angles.
  std::vector<double> x, y, z;
  /// Out: longitude and latitude on the target's geographic base, degrees
  /// from Greenwich.
  std::vector<double> lon, lat;
  /// Out: why a point has no result (PROJ's reason); empty when it has one.
  std::vector<messages::Phrase> failure;
  /// Out: the point has a result but lies outside the area of use of the
  /// operation (its bounding box).
  std::vector<char> outside_area;
  /// Out: the point has a result that its target coordinates alone place
  /// inside the area of use and, for a source that is a belt, within
  /// conversion::kBeltReachDegrees of its meridian; so a position on the
  /// earth. Its lon and lat are NaN where they were not wanted.
  std::vector<char> sure;

  std::size_t size() const { return x.size(); }
  void Add(double x_in, double y_in, double z_in) {
    x.push_back(x_in);
    y.push_back(y_in);
    z.push_back(z_in);
  }
  /// Forgets every point, keeping the memory.
  void Clear();
};

/// The PROJ objects of one StepPlan on a PROJ context of their own: each
/// converting thread makes one from the same plan, and all give the same
/// bits for the same points.
class ProjStep {
 public:
  /// Throws CrsError when PROJ cannot build the plan's pipelines.
  explicit ProjStep(const StepPlan& plan);
  ~ProjStep();
  ProjStep(const ProjStep&) = delete;
  ProjStep& operator=(const ProjStep&) = delete;

  /// Transforms every point of `points` with one call into PROJ (one more
  /// for a projected target, whose longitude and latitude are found from its
  /// easting and northing, and for each side that counts other angles than
  /// degrees from Greenwich), and fills the outputs. A point PROJ cannot
  /// transform, or for which it gives an infinity or a NaN, is a failure
  /// whose reason is PROJ's error for that point alone; its coordinates are
  /// then meaningless.
  ///
  /// With OutputParts::kTargetCoordinates the pass to a projected target's
  /// longitude and latitude takes only the points outside a box of its grid
  /// that is sure to lie inside the area (and the source belt; see
  /// StepPoints::sure): in South Korea's grids, nearly none.
  void Transform(StepPoints& points, conversion::OutputParts wanted = conversion::OutputParts::kEverything);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kcoord::crs
