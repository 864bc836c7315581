#include "kcoord/geodesy/reference_tables.hpp"

#include <stdexcept>
#include <string>

namespace kcoord::geodesy {
namespace {

constexpr std::array<Ellipsoid, EllipsoidTable::kRows> kEllipsoids{{
    {6377397.155, 6356078.96325},  // Bessel 1841
    {6378137.0, 6356752.3142},     // WGS84
}};

// The radians are the published decimals, not computed from degrees: a value
// computed from degrees differs in the last digits and moves the results.
constexpr std::array<GridSystem, GridSystemTable::kLastRow> kGridSystems{{
    {1.0, 2.18171200985643, 0.663225115757845, 500000, 200000},  // 125°00'10.405"E
    {1.0, 2.21661859489632, 0.663225115757845, 500000, 200000},  // 127°00'10.405"E
    {1.0, 2.2515251799362, 0.663225115757845, 500000, 200000},   // 129°00'10.405"E
    {0.9999, 2.23402144255274, 0.663225115757845, 600000, 400000},  // KATEC, 128°E
    {0.9996, 2.25147473507269, 0, 0, 500000},                    // UTM 52, 129°E
    {0.9996, 2.14675497995303, 0, 0, 500000},                    // UTM 51, 123°E
}};

}  // namespace

const Ellipsoid& EllipsoidTable::Row(int row) {
  if (row < 0 || row >= kRows) {
    throw std::out_of_range("no ellipsoid with index " + std::to_string(row));
  }
  return kEllipsoids[static_cast<std::size_t>(row)];
}

const GridSystem& GridSystemTable::Row(int row) {
  if (row < kFirstRow || row > kLastRow) {
    throw std::out_of_range("no grid system with index " + std::to_string(row));
  }
  return kGridSystems[static_cast<std::size_t>(row - kFirstRow)];
}

}  // namespace kcoord::geodesy
