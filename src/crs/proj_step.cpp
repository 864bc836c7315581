#include "kcoord/crs/proj_step.hpp"

#include <cmath>

#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/system.hpp"
#include "proj_handles.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::crs {
namespace {

using detail::PjPtr;
using detail::Proj;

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
  std::string what;  // "from EPSG:4326 to EPSG:5186"
  StepPoints input;  // a copy of the last batch's input, for the reason of a failure

  PjPtr Create(const std::string& pipeline) {
    PjPtr created(Proj().proj_create(context.get(), pipeline.c_str()));
    if (!created) {
      throw CrsError(messages::Message("PROJ cannot build its operation {0}: {1}", what, context.last_message()));
    }
    return created;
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
  if (!plan.source_from_degrees.empty()) impl_->from_degrees = impl_->Create(plan.source_from_degrees);
  impl_->step = impl_->Create(plan.operation.pipeline);
  if (!plan.target_to_geographic.empty()) impl_->to_geographic = impl_->Create(plan.target_to_geographic);
  if (!plan.target_to_degrees.empty()) impl_->to_degrees = impl_->Create(plan.target_to_degrees);
}

ProjStep::~ProjStep() = default;

void ProjStep::Transform(StepPoints& points) {
  const std::size_t count = points.size();
  StepPoints& input = impl_->input;
  input.x = points.x;
  input.y = points.y;
  input.z = points.z;

  TransformArrays(impl_->from_degrees.get(), count, points.x.data(), points.y.data(), nullptr);
  TransformArrays(impl_->step.get(), count, points.x.data(), points.y.data(), points.z.data());
  points.lon = points.x;
  points.lat = points.y;
  TransformArrays(impl_->to_geographic.get(), count, points.lon.data(), points.lat.data(), nullptr);
  TransformArrays(impl_->to_degrees.get(), count, points.lon.data(), points.lat.data(), nullptr);

  points.failure.assign(count, messages::Phrase());
  points.outside_area.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const bool finite = std::isfinite(points.x[i]) && std::isfinite(points.y[i]) && std::isfinite(points.z[i]) &&
                        std::isfinite(points.lon[i]) && std::isfinite(points.lat[i]);
    if (!finite) {
      points.failure[i] = impl_->FailureReason(input.x[i], input.y[i], input.z[i]);
    } else {
      points.outside_area[i] = !impl_->area.Contains(points.lon[i], points.lat[i]);
    }
  }
}

}  // namespace kcoord::crs
