#include "kcoord/crs/database.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "database_file.hpp"
#include "database_impl.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/system.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::crs {
namespace {

using detail::PjPtr;
using detail::Proj;

constexpr const char* kEpsg = "EPSG";

// The Republic of Korea, EPSG area kKoreaAreaCode, is the area of use of
// Korea 2000, its datum: PROJ's C interface gives an object's area of use
// but looks up no area by its code.
constexpr int kKoreaAreaCrsCode = 4737;

// What else than a CRS EPSG:`code` is ("an area", "a datum" ...), joined
// as a list; empty when it is nothing at all. EPSG's dataset shares a code
// between entries of different tables (1135 is an area, a datum and a
// transformation), so every table is asked.
std::string OtherKinds(PJ_CONTEXT* context, const detail::DatabaseFile& tables, int code) {
  const std::string text = std::to_string(code);
  const auto create = [&](PJ_CATEGORY category) {
    return PjPtr(Proj().proj_create_from_database(context, kEpsg, text.c_str(), category, 0, nullptr));
  };
  using messages::Translated;
  std::vector<std::string> kinds;
  if (tables.Has("extent", code)) kinds.emplace_back(Translated("an area"));
  if (Proj().proj_uom_get_info_from_database(context, kEpsg, text.c_str(), nullptr, nullptr, nullptr)) {
    kinds.emplace_back(Translated("a unit"));
  }
  if (create(PJ_CATEGORY_ELLIPSOID)) kinds.emplace_back(Translated("an ellipsoid"));
  if (create(PJ_CATEGORY_PRIME_MERIDIAN)) kinds.emplace_back(Translated("a prime meridian"));
  if (create(PJ_CATEGORY_DATUM)) kinds.emplace_back(Translated("a datum"));
  if (tables.Has("coordinate_system", code)) kinds.emplace_back(Translated("a coordinate system"));
  if (const PjPtr operation = create(PJ_CATEGORY_COORDINATE_OPERATION)) {
    const bool conversion = Proj().proj_get_type(operation.get()) == PJ_TYPE_CONVERSION;
    kinds.emplace_back(conversion ? Translated("a conversion") : Translated("a transformation"));
  }
  return messages::ListText(kinds);
}

// "a geocentric CRS" ... for the CRS types a conversion does not take.
std::string CrsTypeName(PJ_TYPE type) {
  switch (type) {
    case PJ_TYPE_GEOCENTRIC_CRS:
      return messages::Translated("a geocentric CRS");
    case PJ_TYPE_VERTICAL_CRS:
      return messages::Translated("a vertical CRS");
    case PJ_TYPE_COMPOUND_CRS:
      return messages::Translated("a compound CRS");
    case PJ_TYPE_ENGINEERING_CRS:
      return messages::Translated("an engineering CRS");
    case PJ_TYPE_TEMPORAL_CRS:
      return messages::Translated("a temporal CRS");
    default:
      return messages::Translated("a CRS of another kind");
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

void Database::Impl::RequireDatabase() {
  if (database_path) return;
  // PROJ is given the file checked, rather than left to look for it again.
  std::string path = detail::LocateDatabase();
  if (!Proj().proj_context_set_database_path(context.get(), path.c_str(), nullptr, nullptr)) {
    detail::DatabaseFile(path).ThrowRefusal(context.last_message());
  }
  database_path = std::move(path);
}

void Database::Impl::RequireTables() const { detail::DatabaseFile(*database_path).RequireTables(); }

PjPtr Database::Impl::CreateCrs(int code) {
  RequireDatabase();
  const std::string text = std::to_string(code);
  PjPtr crs(Proj().proj_create_from_database(context.get(), kEpsg, text.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  if (!crs) {
    const detail::DatabaseFile tables(*database_path);
    tables.RequireTables();
    const std::string kinds = OtherKinds(context.get(), tables, code);
    if (kinds.empty()) throw CrsError(NoCrsMessage(EpsgName(code)));
    throw CrsError(messages::Message("{0} is {1}, not a coordinate reference system", EpsgName(code), kinds));
  }
  const PJ_TYPE type = Proj().proj_get_type(crs.get());
  if (!KindOf(type)) {
    throw CrsError(messages::Message("{0} ({1}) is {2}, not a geographic or projected one", EpsgName(code),
                                     Proj().proj_get_name(crs.get()), CrsTypeName(type)));
  }
  return crs;
}

Database::Database() : impl_(std::make_unique<Impl>()) {}

Database::~Database() = default;

CrsInfo Database::Find(int code) {
  const PjPtr crs = impl_->CreateCrs(code);
  return {code, Proj().proj_get_name(crs.get()), *KindOf(Proj().proj_get_type(crs.get()))};
}

std::vector<CrsInfo> Database::OfficialKoreanCrs() {
  std::vector<CrsInfo> list;
  for (const int code : kOfficialKoreanCodes) list.push_back(Find(code));
  return list;
}

const AreaOfUse& Database::KoreaArea() {
  if (impl_->korea_area) return *impl_->korea_area;
  impl_->RequireDatabase();
  const std::string area = messages::Message("EPSG area {0}", kKoreaAreaCode);
  const std::string code = std::to_string(kKoreaAreaCrsCode);
  PJ_CONTEXT* context = impl_->context.get();
  const PjPtr crs(Proj().proj_create_from_database(context, kEpsg, code.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  if (!crs) {
    impl_->RequireTables();
    throw CrsError(messages::Message("{0} is not in PROJ's database: it is the area of use of {1}, which is missing",
                                     area, EpsgName(kKoreaAreaCrsCode)));
  }
  AreaOfUse korea;
  const char* name = nullptr;
  // Bounds of -1000: an area without a bounding box.
  if (!Proj().proj_get_area_of_use(context, crs.get(), &korea.west, &korea.south, &korea.east, &korea.north, &name) ||
      korea.west == -1000) {
    impl_->RequireTables();
    throw CrsError(messages::Message("{0} has no bounding box", area));
  }
  korea.name = name != nullptr ? name : "";
  impl_->korea_area = std::move(korea);
  return *impl_->korea_area;
}

}  // namespace kcoord::crs
