#include "kcoord/geodesy/grid_projection.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "kcoord/geodesy/reference_tables.hpp"

namespace kcoord::geodesy {
namespace {

constexpr int kGridRows = GridSystemTable::kLastRow - GridSystemTable::kFirstRow + 1;
using GridTmTable = std::array<std::array<TmParams, kGridRows>, EllipsoidTable::kRows>;

// Each record depends only on two rows of constant tables, so one table for
// the whole process, immutable once made, serves every conversion and every
// thread; it is made on first use (a function-local static, whose making the
// language makes thread-safe) rather than per run, as nothing about a run
// changes it. Making it costs twelve SetupTm calls, once.
const GridTmTable& Table() {
  static const GridTmTable table = [] {
    GridTmTable made;
    for (int e = 0; e < EllipsoidTable::kRows; ++e) {
      for (int s = GridSystemTable::kFirstRow; s <= GridSystemTable::kLastRow; ++s) {
        made[static_cast<std::size_t>(e)][static_cast<std::size_t>(s - GridSystemTable::kFirstRow)] =
            SetupGridTm(e, s);
      }
    }
    return made;
  }();
  return table;
}

// Out of line, so that the look-up itself stays a few instructions.
[[noreturn, gnu::cold]] void ThrowNoGridTm(int ellipsoid_index, int system_index) {
  throw std::out_of_range("no grid projection for ellipsoid " + std::to_string(ellipsoid_index) + " and system " +
                          std::to_string(system_index));
}

}  // namespace

TmParams SetupGridTm(int ellipsoid_index, int system_index) {
  const Ellipsoid& ellipsoid = EllipsoidTable::Row(ellipsoid_index);
  const GridSystem& grid = GridSystemTable::Row(system_index);
  return SetupTm(ellipsoid.r_major, ellipsoid.r_minor, grid.scale_factor, grid.lon_center, grid.lat_origin,
                 grid.false_easting, grid.false_northing);
}

const TmParams& GridTm(int ellipsoid_index, int system_index) {
  if (ellipsoid_index < 0 || ellipsoid_index >= EllipsoidTable::kRows || system_index < GridSystemTable::kFirstRow ||
      system_index > GridSystemTable::kLastRow) {
    ThrowNoGridTm(ellipsoid_index, system_index);
  }
  return Table()[static_cast<std::size_t>(ellipsoid_index)]
                [static_cast<std::size_t>(system_index - GridSystemTable::kFirstRow)];
}

}  // namespace kcoord::geodesy
