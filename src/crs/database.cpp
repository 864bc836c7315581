#include "kcoord/crs/database.hpp"

#include <proj/common.hpp>
#include <proj/coordinateoperation.hpp>
#include <proj/io.hpp>
#include <proj/metadata.hpp>

#include <cstdlib>
#include <utility>

#include "database_impl.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/system.hpp"

namespace crs {
namespace {

namespace io = osgeo::proj::io;
namespace metadata = osgeo::proj::metadata;
namespace operation = osgeo::proj::operation;

constexpr const char* kEpsg = "EPSG";

// A C++ view of the same database, for what PROJ's C interface cannot look
// up: areas, and the tables of a code that is no CRS.
io::AuthorityFactoryNNPtr EpsgFactory(PJ_CONTEXT* context) {
  return io::AuthorityFactory::create(io::DatabaseContext::create(std::string(), {}, context), kEpsg);
}

// What else than a CRS EPSG:`code` is ("an area", "a datum" ...), joined
// as a list; empty when it is nothing at all. EPSG's dataset shares a code
// between entries of different tables (1135 is an area, a datum and a
// transformation), so every table is asked.
std::string OtherKinds(PJ_CONTEXT* context, int code) {
  const io::AuthorityFactoryNNPtr factory = EpsgFactory(context);
  const std::string text = std::to_string(code);
  const auto found = [](auto&& create) {
    try {
      create();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  std::vector<std::string> kinds;
  if (found([&] { factory->createExtent(text); })) kinds.emplace_back("an area");
  if (found([&] { factory->createUnitOfMeasure(text); })) kinds.emplace_back("a unit");
  if (found([&] { factory->createEllipsoid(text); })) kinds.emplace_back("an ellipsoid");
  if (found([&] { factory->createPrimeMeridian(text); })) kinds.emplace_back("a prime meridian");
  if (found([&] { factory->createDatum(text); })) kinds.emplace_back("a datum");
  if (found([&] { factory->createCoordinateSystem(text); })) kinds.emplace_back("a coordinate system");
  try {
    const auto coordinate_operation = factory->createCoordinateOperation(text, false);
    const bool conversion = dynamic_cast<const operation::Conversion*>(coordinate_operation.get()) != nullptr;
    kinds.emplace_back(conversion ? "a conversion" : "a transformation");
  } catch (const std::exception&) {
  }
  std::string joined;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) joined += i + 1 == kinds.size() ? " and " : ", ";
    joined += kinds[i];
  }
  return joined;
}

// "a geocentric CRS" ... for the CRS types a conversion does not take.
std::string CrsTypeName(PJ_TYPE type) {
  switch (type) {
    case PJ_TYPE_GEOCENTRIC_CRS:
      return "a geocentric CRS";
    case PJ_TYPE_VERTICAL_CRS:
      return "a vertical CRS";
    case PJ_TYPE_COMPOUND_CRS:
      return "a compound CRS";
    case PJ_TYPE_ENGINEERING_CRS:
      return "an engineering CRS";
    case PJ_TYPE_TEMPORAL_CRS:
      return "a temporal CRS";
    default:
      return "a CRS of another kind";
  }
}

std::optional<CrsKind> KindOf(PJ_TYPE type) {
  switch (type) {
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
      return CrsKind::kGeographic2D;
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
      return CrsKind::kGeographic3D;
    case PJ_TYPE_PROJECTED_CRS:
      return CrsKind::kProjected;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool AreaOfUse::Contains(double lon, double lat) const {
  if (!(lat >= south && lat <= north)) return false;
  if (west <= east) return lon >= west && lon <= east;
  return lon >= west || lon <= east;
}

void Database::Impl::RequireDatabase(int code) {
  if (proj_context_get_database_path(context.get()) != nullptr) return;
  const char* proj_data = std::getenv("PROJ_DATA");
  throw CrsError(EpsgName(code) + " needs PROJ's database proj.db, which was not found" +
                 (proj_data != nullptr ? " in PROJ_DATA (\"" + std::string(proj_data) + "\")" : std::string()) +
                 "; set PROJ_DATA to the folder that holds it");
}

detail::PjPtr Database::Impl::CreateCrs(int code) {
  RequireDatabase(code);
  const std::string text = std::to_string(code);
  detail::PjPtr crs(proj_create_from_database(context.get(), kEpsg, text.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  if (!crs) {
    const std::string kinds = OtherKinds(context.get(), code);
    if (kinds.empty()) throw CrsError("no CRS " + EpsgName(code) + " in PROJ's database");
    throw CrsError(EpsgName(code) + " is " + kinds + ", not a coordinate reference system");
  }
  const PJ_TYPE type = proj_get_type(crs.get());
  if (!KindOf(type)) {
    throw CrsError(EpsgName(code) + " (" + proj_get_name(crs.get()) + ") is " + CrsTypeName(type) +
                   ", not a geographic or projected one");
  }
  return crs;
}

Database::Database() : impl_(std::make_unique<Impl>()) {}

Database::~Database() = default;

CrsInfo Database::Find(int code) {
  const detail::PjPtr crs = impl_->CreateCrs(code);
  return {code, proj_get_name(crs.get()), *KindOf(proj_get_type(crs.get()))};
}

std::vector<CrsInfo> Database::OfficialKoreanCrs() {
  std::vector<CrsInfo> list;
  for (const int code : kOfficialKoreanCodes) list.push_back(Find(code));
  return list;
}

const AreaOfUse& Database::KoreaArea() {
  if (impl_->korea_area) return *impl_->korea_area;
  impl_->RequireDatabase(kKoreaAreaCode);
  try {
    const auto extent = EpsgFactory(impl_->context.get())->createExtent(std::to_string(kKoreaAreaCode));
    const auto& elements = extent->geographicElements();
    const auto* box = elements.size() == 1
                          ? dynamic_cast<const metadata::GeographicBoundingBox*>(elements.front().get())
                          : nullptr;
    if (box == nullptr) throw CrsError("EPSG area " + std::to_string(kKoreaAreaCode) + " has no bounding box");
    impl_->korea_area = AreaOfUse{extent->description().has_value() ? *extent->description() : std::string(),
                                  box->westBoundLongitude(), box->southBoundLatitude(), box->eastBoundLongitude(),
                                  box->northBoundLatitude()};
  } catch (const io::FactoryException& error) {
    throw CrsError("EPSG area " + std::to_string(kKoreaAreaCode) + " is not in PROJ's database: " + error.what());
  }
  return *impl_->korea_area;
}

}  // namespace crs
