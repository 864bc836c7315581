// What the layer's sources share of a Database: its PROJ context and objects.
#pragma once

#include <optional>
#include <string>

#include "kcoord/crs/database.hpp"
#include "proj_handles.hpp"

namespace kcoord::crs {

struct Database::Impl {
  detail::ProjContext context;
  std::optional<std::string> database_path;  ///< once PROJ has opened it
  std::optional<AreaOfUse> korea_area;

  /// Opens proj.db for `context` unless it is open; throws DatabaseError
  /// when it cannot be used.
  void RequireDatabase();
  /// After a lookup that failed: throws DatabaseError when the tables PROJ
  /// reads are not all there, so that the failure is not taken for a code
  /// the database lacks.
  void RequireTables() const;
  /// The geographic or projected CRS EPSG:`code`, as the database defines
  /// it; throws CrsError otherwise.
  detail::PjPtr CreateCrs(int code);
};

}  // namespace kcoord::crs
