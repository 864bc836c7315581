#include "kcoord/crs/proj_step.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/system.hpp"
#include "proj_handles.hpp"
#include "sure_grid_box.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::crs {
namespace {

using detail::GridBox;
using detail::PjPtr;
using detail::Proj;
using detail::SureGridBox;

// The time component is left out: FailureReason passes HUGE_VAL there, an infinity that says
// nothing about whether the point failed.
bool Finite(const PJ_COORD& coordinate) {
  return std::isfinite(coordinate.xyz.x) && std::isfinite(coordinate.xyz.y) && std::isfinite(coordinate.xyz.z);
}

// Runs `pipeline`, unless null, on the first `count` entries of x, y and
// (when not null) z.
void TransformArrays(PJ* pipeline, std::size_t count, double* x, double* y, double* z) {
  if (pipeline == nullptr) return;
  Proj().proj_errno_reset(pipeline);
  constexpr std::size_t kStride = sizeof(double);
  Proj().proj_trans_generic(pipeline, PJ_FWD, x, kStride, count, y, kStride, count, z, z != nullptr ? kStride : 0,
                            z != nullptr ? count : 0, nullptr, 0, 0);
}

}  // namespace

void StepPoints::Clear() {
  x.clear();
  y.clear();
  z.clear();
  lon.clear();
  lat.clear();
  failure.clear();
  outside_area.clear();
}

struct ProjStep::Impl {
  detail::ProjContext context;
  PjPtr from_degrees;   // null for a source in degrees from Greenwich
  PjPtr step;
  PjPtr to_geographic;  // null for a geographic target
  PjPtr to_degrees;     // null for a target_geographic in degrees from Greenwich
  AreaOfUse area;
  // The area within the source's belt, when that is a box a sure grid box
  // may be found in (SureGridBox), and the box once looked for.
  std::optional<conversion::LonLatBox> sure_region;
  bool sure_box_sought = false;
  std::optional<GridBox> sure_box;
  std::string what;  // "from EPSG:4326 to EPSG:5186"
  StepPoints input;  // a copy of the last batch's input, for the reason of a failure
  // The points outside the sure box: their index and their way back to
  // the target's geographic base.
  std::vector<std::size_t> unsure;
  std::vector<double> unsure_lon, unsure_lat;

  PjPtr Create(const std::string& pipeline) {
    PjPtr created(Proj().proj_create(context.get(), pipeline.c_str()));
    if (!created) {
      throw CrsError(messages::Message("PROJ cannot build its operation {0}: {1}", what, context.last_message()));
    }
    return created;
  }

  // Looked for at the first batch that can use it: it takes a few thousand
  // points through PROJ.
  const GridBox* SureBox() {
    if (!sure_box_sought) {
      sure_box_sought = true;
      if (sure_region && to_geographic && !to_degrees) sure_box = SureGridBox(to_geographic.get(), *sure_region);
    }
    return sure_box ? &*sure_box : nullptr;
  }

  // The longitudes and latitudes of the points outside `box`, NaN for
  // those inside it, which are marked sure.
  void FindUnsurePositions(const GridBox& box, StepPoints& points) {
    const std::size_t count = points.size();
    points.lon.assign(count, std::numeric_limits<double>::quiet_NaN());
    points.lat.assign(count, std::numeric_limits<double>::quiet_NaN());
    unsure.clear();
    unsure_lon.clear();
    unsure_lat.clear();
    for (std::size_t i = 0; i < count; ++i) {
      if (box.Contains(points.x[i], points.y[i])) {
        points.sure[i] = 1;
      } else {
        unsure.push_back(i);
        unsure_lon.push_back(points.x[i]);
        unsure_lat.push_back(points.y[i]);
      }
    }
    if (unsure.empty()) return;
    TransformArrays(to_geographic.get(), unsure.size(), unsure_lon.data(), unsure_lat.data(), nullptr);
    for (std::size_t k = 0; k < unsure.size(); ++k) {
      points.lon[unsure[k]] = unsure_lon[k];
      points.lat[unsure[k]] = unsure_lat[k];
    }
  }

  // Why PROJ gives no result for one point, run again alone through each
  // pipeline in turn up to the first that fails.
  messages::Phrase FailureReason(double x, double y, double z) {
    // HUGE_VAL: the "no time" proj_trans_generic gives a point without one.
    PJ_COORD coordinate = Proj().proj_coord(x, y, z, HUGE_VAL);
    for (PJ* pipeline : {from_degrees.get(), step.get(), to_geographic.get(), to_degrees.get()}) {
      if (pipeline == nullptr) continue;
      Proj().proj_errno_reset(pipeline);
      coordinate = Proj().proj_trans(pipeline, PJ_FWD, coordinate);
      const int error = Proj().proj_errno(pipeline);
      Proj().proj_errno_reset(pipeline);
      if (error != 0) {
        // PROJ's own reason, in its English.
        return messages::Phrase("PROJ cannot transform this point ({0})",
                                Proj().proj_context_errno_string(context.get(), error));
      }
      if (!Finite(coordinate)) break;
    }
    return messages::Phrase("PROJ gives no finite result for this point");
  }
};

ProjStep::ProjStep(const StepPlan& plan) : impl_(std::make_unique<Impl>()) {
  impl_->what = messages::Message("from {0} to {1}", EpsgName(plan.source.code), EpsgName(plan.target.code));
  impl_->area = plan.operation.area;
  // The points of a run lie in Korea, mostly: a box beyond it would be
  // proved for nothing (or not at all, for an area as wide as the world).
  const AreaOfUse& area = plan.operation.area;
  if (area.west <= area.east) {
    const conversion::LonLatBox& korea = conversion::kKoreaArea;
    conversion::LonLatBox region{std::max(area.west, korea.west), std::min(area.east, korea.east),
                                 std::max(area.south, korea.south), std::min(area.north, korea.north)};
    if (plan.source_belt_meridian) {
      region.west = std::max(region.west, *plan.source_belt_meridian - conversion::kBeltReachDegrees);
      region.east = std::min(region.east, *plan.source_belt_meridian + conversion::kBeltReachDegrees);
    }
    impl_->sure_region = region;
  }
  if (!plan.source_from_degrees.empty()) impl_->from_degrees = impl_->Create(plan.source_from_degrees);
  impl_->step = impl_->Create(plan.operation.pipeline);
  if (!plan.target_to_geographic.empty()) impl_->to_geographic = impl_->Create(plan.target_to_geographic);
  if (!plan.target_to_degrees.empty()) impl_->to_degrees = impl_->Create(plan.target_to_degrees);
}

ProjStep::~ProjStep() = default;

void ProjStep::Transform(StepPoints& points, conversion::OutputParts wanted) {
  const std::size_t count = points.size();
  StepPoints& input = impl_->input;
  input.x = points.x;
  input.y = points.y;
  input.z = points.z;

  TransformArrays(impl_->from_degrees.get(), count, points.x.data(), points.y.data(), nullptr);
  TransformArrays(impl_->step.get(), count, points.x.data(), points.y.data(), points.z.data());
  points.failure.assign(count, messages::Phrase());
  points.outside_area.assign(count, 0);
  points.sure.assign(count, 0);
  const GridBox* sure_box =
      wanted == conversion::OutputParts::kTargetCoordinates ? impl_->SureBox() : nullptr;
  if (sure_box != nullptr) {
    impl_->FindUnsurePositions(*sure_box, points);
  } else {
    points.lon = points.x;
    points.lat = points.y;
    TransformArrays(impl_->to_geographic.get(), count, points.lon.data(), points.lat.data(), nullptr);
  }
  TransformArrays(impl_->to_degrees.get(), count, points.lon.data(), points.lat.data(), nullptr);

  for (std::size_t i = 0; i < count; ++i) {
    // A sure point's x and y lie in the box, finite.
    const bool finite = std::isfinite(points.z[i]) &&
                        (points.sure[i] != 0 || (std::isfinite(points.x[i]) && std::isfinite(points.y[i]) &&
                                                 std::isfinite(points.lon[i]) && std::isfinite(points.lat[i])));
    if (!finite) {
      points.sure[i] = 0;
      points.failure[i] = impl_->FailureReason(input.x[i], input.y[i], input.z[i]);
    } else if (points.sure[i] == 0) {
      points.outside_area[i] = !impl_->area.Contains(points.lon[i], points.lat[i]);
    }
  }
}

}  // namespace kcoord::crs
