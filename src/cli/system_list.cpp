#include "kcoord/cli/system_list.hpp"

#include <array>
#include <string>
#include <string_view>

#include "kcoord/cli/proj_definition.hpp"
#include "kcoord/cli/system_names.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"

namespace cli {
namespace {

constexpr std::array<std::string_view, kEllipsoidNames.size()> kEllipsoidTitles{"Bessel 1841", "WGS84"};
constexpr std::array<std::string_view, kSystemNames.size()> kSystemTitles{
    "geographic longitude and latitude",
    "Transverse Mercator, west belt",
    "Transverse Mercator, central belt",
    "Transverse Mercator, east belt",
    "KATEC",
    "UTM zone 52",
    "UTM zone 51",
};

std::string Number(double value) { return geodesy::NumberText(value, "."); }

// Degrees of a table angle, turned with the same pi as every conversion.
std::string Degrees(double radians) { return Number(geodesy::RadiansToDegrees(radians)); }

void PrintLine(std::FILE* out, std::string_view name, const std::string& text) {
  std::fprintf(out, "  %-18.*s %s\n", static_cast<int>(name.size()), name.data(), text.c_str());
}

std::int16_t Index(std::size_t i) { return static_cast<std::int16_t>(i); }

}  // namespace

void PrintSystemList(std::FILE* out) {
  std::fputs("Ellipsoids (ELLIPSOID):\n", out);
  for (std::size_t e = 0; e < kEllipsoidNames.size(); ++e) {
    const geodesy::Ellipsoid& ellipsoid = geodesy::EllipsoidTable::Row(Index(e));
    PrintLine(out, kEllipsoidNames[e],
              std::string(kEllipsoidTitles[e]) + ": a = " + Number(ellipsoid.r_major) +
                  " m, b = " + Number(ellipsoid.r_minor) + " m");
  }

  std::fputs("\nSystems (SYSTEM), angles in degrees (radians as stored):\n", out);
  PrintLine(out, kSystemNames[0], std::string(kSystemTitles[0]));
  for (int s = geodesy::GridSystemTable::kFirstRow; s <= geodesy::GridSystemTable::kLastRow; ++s) {
    const geodesy::GridSystem& grid = geodesy::GridSystemTable::Row(s);
    const auto i = static_cast<std::size_t>(s);
    PrintLine(out, kSystemNames[i],
              std::string(kSystemTitles[i]) + ": k0 = " + Number(grid.scale_factor) + ", central meridian " +
                  Degrees(grid.lon_center) + " (" + Number(grid.lon_center) + "), latitude of origin " +
                  Degrees(grid.lat_origin) + " (" + Number(grid.lat_origin) + "), false easting " +
                  Number(grid.false_easting) + " m, false northing " + Number(grid.false_northing) + " m");
  }

  std::fputs("\nPROJ definitions (ELLIPSOID:SYSTEM):\n", out);
  for (std::size_t e = 0; e < kEllipsoidNames.size(); ++e) {
    for (std::size_t s = 0; s < kSystemNames.size(); ++s) {
      const CoordinateSystem system{Index(e), Index(s)};
      PrintLine(out, CoordinateSystemName(system), ProjDefinition(system));
    }
  }
  std::fputs("\nDatum shifts, as a PROJ pipeline step between the geographic systems in radians:\n", out);
  for (std::size_t from = 0; from < kEllipsoidNames.size(); ++from) {
    for (std::size_t to = 0; to < kEllipsoidNames.size(); ++to) {
      if (from == to) continue;
      PrintLine(out, std::string(kEllipsoidNames[from]) + "->" + std::string(kEllipsoidNames[to]),
                ProjDatumShift(Index(from), Index(to)));
    }
  }
  std::fputs(
      "\nThe projection is the Transverse Mercator power series (PROJ's tmerc +approx is the same kind);\n"
      "PROJ's exact tmerc agrees with it to better than 1 mm within 2 degrees of the central meridian.\n"
      "\nEPSG: no EPSG code matches any of these exactly. The nearest, and how they differ:\n",
      out);
  for (std::size_t e = 0; e < kEllipsoidNames.size(); ++e) {
    for (std::size_t s = 0; s < kSystemNames.size(); ++s) {
      const CoordinateSystem system{Index(e), Index(s)};
      const std::string note = NearestEpsg(system);
      if (!note.empty()) PrintLine(out, CoordinateSystemName(system), note);
    }
  }
  std::fputs(
      "  The EPSG transformations from Korean 1985 to WGS 84 use other parameters than the\n"
      "  three-parameter Molodensky shift here. KATEC and the other pairs have no EPSG code.\n",
      out);
}

}  // namespace cli
