#include "kcoord/crs/step_plan.hpp"

#include <limits>
#include <optional>
#include <string_view>

#include "database_impl.hpp"
#include "kcoord/conversion/point_conversion.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/system.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::crs {
namespace {

using detail::PjPtr;
using detail::Proj;

PjPtr PromoteTo3D(PJ_CONTEXT* context, const PJ* crs) {
  // A CRS that is 3D already is kept as it is, as cs2cs --3d keeps it.
  PjPtr promoted(Proj().proj_crs_promote_to_3D(context, nullptr, crs));
  // Both branches return a handle of its own, so the caller may free it independently of `crs`.
  return promoted ? std::move(promoted) : PjPtr(Proj().proj_clone(context, crs));
}

struct OperationListDeleter {
  void operator()(PJ_OBJ_LIST* list) const { Proj().proj_list_destroy(list); }
};
struct FactoryContextDeleter {
  void operator()(PJ_OPERATION_FACTORY_CONTEXT* factory) const {
    Proj().proj_operation_factory_context_destroy(factory);
  }
};

// The first of the candidates proj_create_crs_to_crs_from_pj gathers for
// `area`, asked for with the options it uses (ballpark operations allowed,
// any overlap with the area, operations whose grids are missing dropped
// unless PROJ may fetch them); null when there is none.
PjPtr BestOperation(PJ_CONTEXT* context, const PJ* source, const PJ* target, const AreaOfUse& area) {
  const std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, FactoryContextDeleter> factory(
      Proj().proj_create_operation_factory_context(context, nullptr));
  // Null here reaches ChooseOperation just as an empty candidate list does, and ends in the same
  // CrsError.
  if (!factory) return nullptr;
  Proj().proj_operation_factory_context_set_allow_ballpark_transformations(context, factory.get(), 1);
  Proj().proj_operation_factory_context_set_area_of_interest(context, factory.get(), area.west, area.south, area.east,
                                                             area.north);
  Proj().proj_operation_factory_context_set_area_of_interest_name(context, factory.get(), area.name.c_str());
  Proj().proj_operation_factory_context_set_spatial_criterion(context, factory.get(),
                                                              PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  Proj().proj_operation_factory_context_set_grid_availability_use(
      context, factory.get(),
      Proj().proj_context_is_network_enabled(context) ? PROJ_GRID_AVAILABILITY_KNOWN_AVAILABLE
                                                      : PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  const std::unique_ptr<PJ_OBJ_LIST, OperationListDeleter> candidates(
      Proj().proj_create_operations(context, source, target, factory.get()));
  if (!candidates || Proj().proj_list_get_count(candidates.get()) == 0) return nullptr;
  // PROJ sorts the list with the most relevant operation first. The entry is returned as a
  // separate object, so it outlives `candidates`.
  return PjPtr(Proj().proj_list_get(context, candidates.get(), 0));
}

// "EPSG:5191"; PROJ marks an operation it derived from one of EPSG's as
// DERIVED_FROM(EPSG) (a 3D form of a 2D one) or INVERSE(EPSG), which reads
// "EPSG:5162 (inverse)". Empty when the object has no identifier.
std::string IdText(const PJ* object) {
  const char* authority = Proj().proj_get_id_auth_name(object, 0);
  const char* code = Proj().proj_get_id_code(object, 0);
  if (authority == nullptr || code == nullptr) return {};
  std::string name = authority;
  bool inverse = false;
  // Peels one wrapper per pass. "INVERSE(DERIVED_FROM(EPSG))" with code 5162 first becomes
  // "DERIVED_FROM(EPSG)" and sets `inverse`, then becomes "EPSG", giving "EPSG:5162 (inverse)".
  // Toggling rather than setting the flag lets two nested inverses cancel out.
  for (std::size_t open; !name.empty() && name.back() == ')' && (open = name.find('(')) != std::string::npos;) {
    if (name.compare(0, open, "INVERSE") == 0) inverse = !inverse;
    name = name.substr(open + 1, name.size() - open - 2);
  }
  return name + ":" + code + (inverse ? " (inverse)" : "");
}

AreaOfUse AreaOf(PJ_CONTEXT* context, const PJ* object) {
  // The whole globe stands when PROJ has no area of use for the object, so no valid point then
  // counts as outside.
  AreaOfUse area{"World", -180, -90, 180, 90};
  const char* name = nullptr;
  if (Proj().proj_get_area_of_use(context, object, &area.west, &area.south, &area.east, &area.north, &name) &&
      name != nullptr) {
    area.name = name;
    // EPSG's names end in a full stop; the world's lists every country.
    if (!area.name.empty() && area.name.back() == '.') area.name.pop_back();
    // Only the name is shortened; the bounds stay those PROJ gave.
    if (area.name.starts_with("World")) area.name = "World";
  }
  return area;
}

std::string PipelineText(PJ_CONTEXT* context, const PJ* operation, const std::string& what) {
  const char* text = Proj().proj_as_proj_string(context, operation, PJ_PROJ_5, nullptr);
  if (text == nullptr) throw CrsError(messages::Message("PROJ cannot write the operation {0} as a pipeline", what));
  return text;
}

// The operation from `source` to `target` with the axes normalised, and
// what it is.
OperationInfo ChooseOperation(Database& database, const PJ* source, const PJ* target, const std::string& what) {
  PJ_CONTEXT* context = database.impl().context.get();
  const PjPtr operation = BestOperation(context, source, target, database.KoreaArea());
  if (!operation) {
    database.impl().RequireTables();
    throw CrsError(messages::Message("PROJ knows no operation {0}", what));
  }
  const PjPtr normalised(Proj().proj_normalize_for_visualization(context, operation.get()));
  if (!normalised) {
    throw CrsError(messages::Message("PROJ cannot put the axes of the operation {0} in easting, northing order", what));
  }

  OperationInfo info;
  info.name = Proj().proj_get_name(operation.get());
  info.code = IdText(operation.get());
  const PJ_TYPE type = Proj().proj_get_type(operation.get());
  info.conversions_only = type == PJ_TYPE_CONVERSION;
  if (type == PJ_TYPE_CONCATENATED_OPERATION) {
    info.conversions_only = true;
    const int steps = Proj().proj_concatoperation_get_step_count(context, operation.get());
    for (int i = 0; i < steps; ++i) {
      const PjPtr step(Proj().proj_concatoperation_get_step(context, operation.get(), i));
      info.conversions_only = info.conversions_only && step && Proj().proj_get_type(step.get()) == PJ_TYPE_CONVERSION;
      if (std::string code = step ? IdText(step.get()) : std::string(); !code.empty()) {
        info.part_codes.push_back(std::move(code));
      }
    }
  }
  info.accuracy = Proj().proj_coordoperation_get_accuracy(context, operation.get());
  info.ballpark = Proj().proj_coordoperation_has_ballpark_transformation(context, operation.get()) != 0;
  info.area = AreaOf(context, operation.get());
  info.pipeline = PipelineText(context, normalised.get(), what);
  return info;
}

// A geographic CRS on the ellipsoid of `geographic` (named `name`) that
// counts degrees from Greenwich, longitude first. Its datum is not that of
// `geographic`, so PROJ relates the two by a ballpark operation, which
// between geographic CRSs on one ellipsoid changes nothing but the unit and
// the prime meridian.
PjPtr DegreesFromGreenwichOn(PJ_CONTEXT* context, const PJ* geographic, const std::string& name) {
  const PjPtr ellipsoid(Proj().proj_get_ellipsoid(context, geographic));
  double semi_major = 0;
  double semi_minor = 0;
  int semi_minor_computed = 0;
  double inverse_flattening = 0;  // 0 for a sphere, as proj_create_geographic_crs takes it
  if (!ellipsoid || !Proj().proj_ellipsoid_get_parameters(context, ellipsoid.get(), &semi_major, &semi_minor,
                                                          &semi_minor_computed, &inverse_flattening)) {
    throw CrsError(messages::Message("{0} has no ellipsoid in PROJ's database", name));
  }
  // No unit named: degrees.
  const PjPtr axes(Proj().proj_create_ellipsoidal_2D_cs(context, PJ_ELLPS2D_LONGITUDE_LATITUDE, nullptr, 0));
  PjPtr degrees(Proj().proj_create_geographic_crs(context, "degrees from Greenwich", "unnamed",
                                                  Proj().proj_get_name(ellipsoid.get()), semi_major,
                                                  inverse_flattening, "Greenwich", 0, nullptr, 0, axes.get()));
  if (!degrees) {
    throw CrsError(messages::Message("PROJ cannot make a CRS of degrees from Greenwich on the ellipsoid of {0}", name));
  }
  return degrees;
}

// The radians in the unit of the first axis of `crs`; 0 when PROJ cannot
// tell.
double AxisUnitInRadians(PJ_CONTEXT* context, const PJ* crs) {
  const PjPtr axes(Proj().proj_crs_get_coordinate_system(context, crs));
  double radians = 0;
  if (!axes || !Proj().proj_cs_get_axis_info(context, axes.get(), 0, nullptr, nullptr, nullptr, &radians, nullptr,
                                             nullptr, nullptr)) {
    return 0;
  }
  return radians;
}

// The longitude of the prime meridian of `crs` from Greenwich, in its own
// unit; NaN when PROJ cannot tell.
double PrimeMeridianLongitude(PJ_CONTEXT* context, const PJ* crs) {
  const PjPtr meridian(Proj().proj_get_prime_meridian(context, crs));
  double longitude = std::numeric_limits<double>::quiet_NaN();
  if (meridian) Proj().proj_prime_meridian_get_parameters(context, meridian.get(), &longitude, nullptr, nullptr);
  return longitude;
}

enum class Toward { kDegrees, kCrs };

// PROJ's pipeline between the geographic CRS `geographic` (named `name`)
// and degrees from Greenwich on its ellipsoid, toward `toward`; empty when
// `geographic` counts those already. That is told from the CRSs' units and
// meridians, as PROJ takes 10 ms to find the operation.
std::string DegreesPipeline(Database& database, const PJ* geographic, const std::string& name, Toward toward) {
  PJ_CONTEXT* context = database.impl().context.get();
  const PjPtr degrees = DegreesFromGreenwichOn(context, geographic, name);
  if (AxisUnitInRadians(context, geographic) == AxisUnitInRadians(context, degrees.get()) &&
      PrimeMeridianLongitude(context, geographic) == 0) {
    return {};
  }
  if (toward == Toward::kDegrees) {
    return ChooseOperation(database, geographic, degrees.get(),
                           messages::Message("from {0} to degrees from Greenwich", name))
        .pipeline;
  }
  return ChooseOperation(database, degrees.get(), geographic,
                         messages::Message("from degrees from Greenwich to {0}", name))
      .pipeline;
}

// The value of the PROJ string parameter `+name=` in `definition`.
std::optional<double> ProjParameter(std::string_view definition, std::string_view name) {
  std::string key = "+";
  key.append(name).append("=");
  const std::size_t at = definition.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = definition.substr(at + key.size());
  // PROJ writes its numbers with a point whatever the locale, which
  // strtod would follow.
  const numtext::NumberParse number = numtext::ParseNumber(rest.substr(0, rest.find(' ')), ".");
  if (!number.ok()) return std::nullopt;
  return number.value;
}

// The origin meridian of `crs` when it is a belt (StepPlan::source_belt_meridian).
std::optional<double> BeltMeridian(PJ_CONTEXT* context, const PJ* crs) {
  const AreaOfUse area = AreaOf(context, crs);
  if (area.west > area.east || area.east - area.west > 2 * conversion::kBeltReachDegrees) return std::nullopt;
  const char* text = Proj().proj_as_proj_string(context, crs, PJ_PROJ_5, nullptr);
  if (text == nullptr) return std::nullopt;
  const std::string_view definition = text;
  // A meridian from another prime meridian than Greenwich's is left alone.
  if (definition.find("+pm=") != std::string_view::npos) return std::nullopt;
  if (definition.starts_with("+proj=tmerc ")) return ProjParameter(definition, "lon_0");
  if (definition.starts_with("+proj=utm ")) {
    if (const auto zone = ProjParameter(definition, "zone")) return *zone * 6 - 183;
  }
  return std::nullopt;
}

// Meant for a geographic CRS: any type other than geographic 3D is reported as kGeographic2D. A
// CRS without an identifier gets code 0.
CrsInfo InfoOf(const PJ* crs) {
  const char* code = Proj().proj_get_id_code(crs, 0);
  const PJ_TYPE type = Proj().proj_get_type(crs);
  return {code != nullptr ? std::atoi(code) : 0, Proj().proj_get_name(crs),
          type == PJ_TYPE_GEOGRAPHIC_3D_CRS ? CrsKind::kGeographic3D : CrsKind::kGeographic2D};
}

}  // namespace

StepPlan PlanStep(Database& database, int source_code, int target_code) {
  StepPlan plan;
  plan.source = database.Find(source_code);
  plan.target = database.Find(target_code);
  Database::Impl& impl = database.impl();
  PJ_CONTEXT* context = impl.context.get();
  const PjPtr source = impl.CreateCrs(source_code);
  const PjPtr target = impl.CreateCrs(target_code);
  const PjPtr source_3d = PromoteTo3D(context, source.get());
  const PjPtr target_3d = PromoteTo3D(context, target.get());
  plan.operation = ChooseOperation(database, source_3d.get(), target_3d.get(),
                                   messages::Message("from {0} to {1}", EpsgName(source_code), EpsgName(target_code)));

  if (plan.source.geographic()) {
    plan.source_from_degrees = DegreesPipeline(database, source.get(), EpsgName(source_code), Toward::kCrs);
  } else {
    plan.source_belt_meridian = BeltMeridian(context, source.get());
  }

  plan.target_geographic = plan.target;
  PjPtr base;
  if (!plan.target.geographic()) {
    base.reset(Proj().proj_crs_get_geodetic_crs(context, target.get()));
    if (!base) {
      throw CrsError(messages::Message("{0} has no geographic base in PROJ's database", EpsgName(target_code)));
    }
    plan.target_geographic = InfoOf(base.get());
    const PjPtr base_3d = PromoteTo3D(context, base.get());
    plan.target_to_geographic =
        ChooseOperation(database, target_3d.get(), base_3d.get(),
                        messages::Message("from {0} to its geographic base", EpsgName(target_code)))
            .pipeline;
  }
  plan.target_to_degrees = DegreesPipeline(database, base ? base.get() : target.get(),
                                           EpsgName(plan.target_geographic.code), Toward::kDegrees);
  return plan;
}

}  // namespace kcoord::crs
