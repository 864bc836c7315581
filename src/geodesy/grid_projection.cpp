#include "kcoord/geodesy/grid_projection.hpp"

#include "kcoord/geodesy/reference_tables.hpp"

namespace geodesy {

TmParams SetupGridTm(int ellipsoid_index, int system_index) {
  const Ellipsoid& ellipsoid = EllipsoidTable::Row(ellipsoid_index);
  const GridSystem& grid = GridSystemTable::Row(system_index);
  return SetupTm(ellipsoid.r_major, ellipsoid.r_minor, grid.scale_factor, grid.lon_center, grid.lat_origin,
                 grid.false_easting, grid.false_northing);
}

}  // namespace geodesy
