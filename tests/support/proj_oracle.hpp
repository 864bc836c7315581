// PROJ as the tests' oracle: a CRS-to-CRS transformation made the way cs2cs
// --3d --area EPSG:1135 makes it, independently of the crs layer's code.
#pragma once

#include <proj.h>
#include <proj/io.hpp>
#include <proj/metadata.hpp>
#include <proj_experimental.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "kcoord/crs/database.hpp"

namespace crs_test {

struct PjDeleter {
  void operator()(PJ* pj) const { proj_destroy(pj); }
};
using Pj = std::unique_ptr<PJ, PjDeleter>;

class ProjOracle {
 public:
  ProjOracle() : context_(proj_context_create()) {
    namespace io = osgeo::proj::io;
    const auto extent = io::AuthorityFactory::create(io::DatabaseContext::create(std::string(), {}, context_), "EPSG")
                            ->createExtent("1135");
    const auto* box = dynamic_cast<const osgeo::proj::metadata::GeographicBoundingBox*>(
        extent->geographicElements().front().get());
    korea_ = {*extent->description(), box->westBoundLongitude(), box->southBoundLatitude(),
              box->eastBoundLongitude(), box->northBoundLatitude()};
    area_ = proj_area_create();
    proj_area_set_bbox(area_, korea_.west, korea_.south, korea_.east, korea_.north);
    proj_area_set_name(area_, korea_.name.c_str());
  }
  ~ProjOracle() {
    proj_area_destroy(area_);
    proj_context_destroy(context_);
  }
  ProjOracle(const ProjOracle&) = delete;
  ProjOracle& operator=(const ProjOracle&) = delete;

  /// The transformation from EPSG:`source` to EPSG:`target`, both promoted
  /// to 3D, with the axes in easting, northing order.
  Pj Between(int source, int target) const {
    const Pj source_3d = Promoted(source);
    const Pj target_3d = Promoted(target);
    const Pj operation(proj_create_crs_to_crs_from_pj(context_, source_3d.get(), target_3d.get(), area_, nullptr));
    if (!operation) throw std::runtime_error("no operation");
    return Pj(proj_normalize_for_visualization(context_, operation.get()));
  }

  /// One point through Between(source, target).
  PJ_COORD Transform(int source, int target, double x, double y, double z) const {
    return proj_trans(Between(source, target).get(), PJ_FWD, proj_coord(x, y, z, HUGE_VAL));
  }

  PJ_CONTEXT* context() const { return context_; }
  /// EPSG area 1135, the Republic of Korea, as PROJ's factory reads it.
  const kcoord::crs::AreaOfUse& korea() const { return korea_; }

 private:
  Pj Promoted(int code) const {
    const Pj crs(proj_create(context_, ("EPSG:" + std::to_string(code)).c_str()));
    Pj promoted(proj_crs_promote_to_3D(context_, nullptr, crs.get()));
    return promoted ? std::move(promoted) : Pj(proj_clone(context_, crs.get()));
  }

  PJ_CONTEXT* context_;
  kcoord::crs::AreaOfUse korea_;
  PJ_AREA* area_;
};

}  // namespace crs_test
