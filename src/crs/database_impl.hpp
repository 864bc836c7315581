// What the layer's sources share of a Database: its PROJ context and objects.
#pragma once

#include <optional>

#include "kcoord/crs/database.hpp"
#include "proj_handles.hpp"

namespace kcoord::crs {

struct Database::Impl {
  detail::ProjContext context;
  std::optional<AreaOfUse> korea_area;

  /// Throws CrsError, naming `code`, when proj.db cannot be opened.
  void RequireDatabase(int code);
  /// The geographic or projected CRS EPSG:`code`, as the database defines
  /// it; throws CrsError otherwise.
  detail::PjPtr CreateCrs(int code);
};

}  // namespace kcoord::crs
