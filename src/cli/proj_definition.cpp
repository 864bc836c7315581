#include "kcoord/cli/proj_definition.hpp"

#include <array>

#include "kcoord/geodesy/molodensky.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/messages/message.hpp"
#include "printing.hpp"

namespace kcoord::cli {
namespace {

// Gives both axes instead of a and 1/f, so that PROJ takes the table's minor axis as it is and
// derives none.
std::string Axes(const geodesy::Ellipsoid& ellipsoid) {
  return "+a=" + PlainNumber(ellipsoid.r_major) + " +b=" + PlainNumber(ellipsoid.r_minor);
}

// EPSG's ellipsoids are defined by a and 1/f, which gives other minor axes.
struct EpsgEllipsoid {
  std::string_view name;
  std::string_view inverse_flattening;
  std::string_view minor_axis_m;
};
constexpr EpsgEllipsoid kEpsgBessel{"Bessel 1841", "299.1528128", "6356078.96282"};
constexpr EpsgEllipsoid kEpsgWgs84{"WGS 84", "298.257223563", "6356752.31425"};

// How the nearest official CRS (conversion::NearestOfficialCode) differs,
// where its grid is the calculator's.
struct EpsgNote {
  std::string_view system;
  const EpsgEllipsoid& ellipsoid;
  /// In degrees, where it differs from the calculator's; empty elsewhere.
  std::string_view central_meridian;
};

constexpr std::array<EpsgNote, 7> kEpsgNotes{{
    {"bessel:geo", kEpsgBessel, ""},
    {"bessel:tm-west", kEpsgBessel, ""},
    {"bessel:tm-central", kEpsgBessel, ""},
    {"bessel:tm-east", kEpsgBessel, ""},
    {"wgs84:geo", kEpsgWgs84, ""},
    {"wgs84:utm52", kEpsgWgs84, "129"},
    {"wgs84:utm51", kEpsgWgs84, "123"},
}};

}  // namespace

std::string ProjDefinition(conversion::CalculatorSystem system) {
  const geodesy::Ellipsoid& ellipsoid = geodesy::EllipsoidTable::Row(system.ellipsoid);
  if (system.geographic()) return "+proj=longlat " + Axes(ellipsoid) + " +no_defs";
  const geodesy::GridSystem& grid = geodesy::GridSystemTable::Row(system.system);
  // PROJ reads angles in degrees and turns them into radians with the full pi.
  return "+proj=tmerc +lat_0=" + DegreesWithFullPi(grid.lat_origin) +
         " +lon_0=" + DegreesWithFullPi(grid.lon_center) + " +k=" + PlainNumber(grid.scale_factor) +
         " +x_0=" + PlainNumber(grid.false_easting) + " +y_0=" + PlainNumber(grid.false_northing) + " " +
         Axes(ellipsoid) + " +units=m +no_defs";
}

std::string ProjDatumShift(std::int16_t from, std::int16_t to) {
  const geodesy::Ellipsoid& in = geodesy::EllipsoidTable::Row(from);
  const geodesy::Ellipsoid& out = geodesy::EllipsoidTable::Row(to);
  const geodesy::ShiftVector shift = geodesy::ShiftVectorFor(from, to).value();
  // PROJ's df is the flattening of the output ellipsoid less that of the input.
  const double df = in.r_minor / in.r_major - out.r_minor / out.r_major;
  // With f = 1 - b/a the ones cancel in the difference, which is why the input's ratio comes first
  // in df. From 1/299.15 to 1/298.26 it is about +0.00001. The axes given are the input's, and da
  // is output less input.
  return "+proj=molodensky " + Axes(in) + " +da=" + PlainNumber(out.r_major - in.r_major) + " +df=" + PlainNumber(df) +
         " +dx=" + PlainNumber(shift.dX) + " +dy=" + PlainNumber(shift.dY) + " +dz=" + PlainNumber(shift.dZ);
}

std::string NearestEpsg(conversion::CalculatorSystem system) {
  const std::string name = conversion::CalculatorSystemName(system);
  for (const EpsgNote& note : kEpsgNotes) {
    if (note.system != name) continue;
    const std::string code = "EPSG:" + std::to_string(conversion::NearestOfficialCode(system));
    const EpsgEllipsoid& ellipsoid = note.ellipsoid;
    if (note.central_meridian.empty()) {
      return messages::Message("{0}, whose {1} (1/f = {2}) has b = {3} m", code, ellipsoid.name,
                               ellipsoid.inverse_flattening, ellipsoid.minor_axis_m);
    }
    return messages::Message(
        "{0}, whose {1} (1/f = {2}) has b = {3} m, and its central meridian is {4} degrees exactly", code,
        ellipsoid.name, ellipsoid.inverse_flattening, ellipsoid.minor_axis_m, note.central_meridian);
  }
  return {};
}

}  // namespace kcoord::cli
