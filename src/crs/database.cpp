#include "kcoord/crs/database.hpp"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "database_impl.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/system.hpp"

namespace kcoord::crs {
namespace {

using detail::PjPtr;
using detail::Proj;

constexpr const char* kEpsg = "EPSG";

// The Republic of Korea, EPSG area kKoreaAreaCode, is the area of use of
// Korea 2000, its datum: PROJ's C interface gives an object's area of use
// but looks up no area by its code.
constexpr int kKoreaAreaCrsCode = 4737;

struct DatabaseCloser {
  void operator()(sqlite3* database) const { Proj().sqlite3_close(database); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { Proj().sqlite3_finalize(statement); }
};

// EPSG's rows in the tables of PROJ's database (the file PROJ opened), for
// what PROJ's C interface cannot look up by code: areas and coordinate
// systems. A connection of its own, which reads the database's schema
// again (33 million instructions, 4 ms): for the wording of an error only.
class EpsgTables {
 public:
  explicit EpsgTables(PJ_CONTEXT* context) {
    sqlite3* opened = nullptr;
    const int status =
        Proj().sqlite3_open_v2(Proj().proj_context_get_database_path(context), &opened, SQLITE_OPEN_READONLY, nullptr);
    database_.reset(opened);  // SQLite makes one even when it fails, to be closed
    if (status != SQLITE_OK) database_.reset();
  }

  /// Whether `table` has a row of EPSG:`code`; a database that cannot be
  /// read has none.
  bool Has(const char* table, int code) const {
    if (!database_) return false;
    const std::string sql = std::string("SELECT 1 FROM ") + table + " WHERE auth_name = 'EPSG' AND code = ?1";
    sqlite3_stmt* prepared = nullptr;
    if (Proj().sqlite3_prepare_v2(database_.get(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) return false;
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
    const std::string text = std::to_string(code);
    return Proj().sqlite3_bind_text(prepared, 1, text.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
           Proj().sqlite3_step(prepared) == SQLITE_ROW;
  }

 private:
  std::unique_ptr<sqlite3, DatabaseCloser> database_;
};

// What else than a CRS EPSG:`code` is ("an area", "a datum" ...), joined
// as a list; empty when it is nothing at all. EPSG's dataset shares a code
// between entries of different tables (1135 is an area, a datum and a
// transformation), so every table is asked.
std::string OtherKinds(PJ_CONTEXT* context, int code) {
  const std::string text = std::to_string(code);
  const auto create = [&](PJ_CATEGORY category) {
    return PjPtr(Proj().proj_create_from_database(context, kEpsg, text.c_str(), category, 0, nullptr));
  };
  const EpsgTables tables(context);
  std::vector<std::string> kinds;
  if (tables.Has("extent", code)) kinds.emplace_back("an area");
  if (Proj().proj_uom_get_info_from_database(context, kEpsg, text.c_str(), nullptr, nullptr, nullptr)) {
    kinds.emplace_back("a unit");
  }
  if (create(PJ_CATEGORY_ELLIPSOID)) kinds.emplace_back("an ellipsoid");
  if (create(PJ_CATEGORY_PRIME_MERIDIAN)) kinds.emplace_back("a prime meridian");
  if (create(PJ_CATEGORY_DATUM)) kinds.emplace_back("a datum");
  if (tables.Has("coordinate_system", code)) kinds.emplace_back("a coordinate system");
  if (const PjPtr operation = create(PJ_CATEGORY_COORDINATE_OPERATION)) {
    const bool conversion = Proj().proj_get_type(operation.get()) == PJ_TYPE_CONVERSION;
    kinds.emplace_back(conversion ? "a conversion" : "a transformation");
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
  if (Proj().proj_context_get_database_path(context.get()) != nullptr) return;
  const char* proj_data = std::getenv("PROJ_DATA");
  throw CrsError(EpsgName(code) + " needs PROJ's database proj.db, which was not found" +
                 (proj_data != nullptr ? " in PROJ_DATA (\"" + std::string(proj_data) + "\")" : std::string()) +
                 "; set PROJ_DATA to the folder that holds it");
}

PjPtr Database::Impl::CreateCrs(int code) {
  RequireDatabase(code);
  const std::string text = std::to_string(code);
  PjPtr crs(Proj().proj_create_from_database(context.get(), kEpsg, text.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  if (!crs) {
    const std::string kinds = OtherKinds(context.get(), code);
    if (kinds.empty()) throw CrsError(NoCrsMessage(EpsgName(code)));
    throw CrsError(EpsgName(code) + " is " + kinds + ", not a coordinate reference system");
  }
  const PJ_TYPE type = Proj().proj_get_type(crs.get());
  if (!KindOf(type)) {
    throw CrsError(EpsgName(code) + " (" + Proj().proj_get_name(crs.get()) + ") is " + CrsTypeName(type) +
                   ", not a geographic or projected one");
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
  impl_->RequireDatabase(kKoreaAreaCode);
  const std::string area = "EPSG area " + std::to_string(kKoreaAreaCode);
  const std::string code = std::to_string(kKoreaAreaCrsCode);
  PJ_CONTEXT* context = impl_->context.get();
  const PjPtr crs(Proj().proj_create_from_database(context, kEpsg, code.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  if (!crs) {
    throw CrsError(area + " is not in PROJ's database: it is the area of use of " + EpsgName(kKoreaAreaCrsCode) +
                   ", which is missing");
  }
  AreaOfUse korea;
  const char* name = nullptr;
  // Bounds of -1000: an area without a bounding box.
  if (!Proj().proj_get_area_of_use(context, crs.get(), &korea.west, &korea.south, &korea.east, &korea.north, &name) ||
      korea.west == -1000) {
    throw CrsError(area + " has no bounding box");
  }
  korea.name = name != nullptr ? name : "";
  impl_->korea_area = std::move(korea);
  return *impl_->korea_area;
}

}  // namespace kcoord::crs
