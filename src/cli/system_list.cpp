#include "kcoord/cli/system_list.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kcoord/cli/proj_definition.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/database.hpp"
#include "kcoord/conversion/grid_notes.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/messages/code_points.hpp"
#include "kcoord/messages/message.hpp"
#include "printing.hpp"

namespace kcoord::cli {
namespace {

using messages::ForTranslation;
using messages::Message;
using messages::Translated;

constexpr std::array<std::string_view, conversion::kEllipsoidNames.size()> kEllipsoidTitles{"Bessel 1841", "WGS84"};
constexpr std::array<const char*, conversion::kSystemNames.size()> kSystemTitles{
    ForTranslation("geographic longitude and latitude"),
    ForTranslation("Transverse Mercator, west belt"),
    ForTranslation("Transverse Mercator, central belt"),
    ForTranslation("Transverse Mercator, east belt"),
    ForTranslation("KATEC"),
    ForTranslation("UTM zone 52"),
    ForTranslation("UTM zone 51"),
};

// The list keeps within a terminal's 80 columns; an entry's name takes a
// column of its own, and its text the columns right of it.
constexpr std::size_t kListColumns = 80;
constexpr int kNameColumns = 18;
constexpr std::string_view kEntryIndent = "  ";
constexpr std::size_t kTextColumn = kEntryIndent.size() + kNameColumns + 1;

// The code points a terminal draws two columns wide: Hangul, the other
// scripts of East Asia and the full-width forms.
constexpr std::array<std::pair<char32_t, char32_t>, 6> kWideCodePoints{{
    {0x1100, 0x115F}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}}};

// The columns a terminal gives `text` (UTF-8).
std::size_t DisplayColumns(std::string_view text) {
  std::size_t columns = 0;
  messages::ForEachCodePoint(text, [&columns](char32_t code) {
    const bool wide = std::any_of(kWideCodePoints.begin(), kWideCodePoints.end(),
                                  [code](const auto& range) { return code >= range.first && code <= range.second; });
    columns += wide ? 2 : 1;
  });
  return columns;
}

// `text` broken at spaces (each break takes one) into lines of at most
// `first_columns` columns for the first and `columns` for the others; a word
// wider than its line keeps a line of its own.
std::vector<std::string_view> WrappedLines(std::string_view text, std::size_t first_columns, std::size_t columns) {
  std::vector<std::string_view> lines;
  for (std::size_t room = first_columns; DisplayColumns(text) > room; room = columns) {
    std::size_t cut = std::string_view::npos;
    for (std::size_t space = text.find(' ', 1); space != std::string_view::npos; space = text.find(' ', space + 1)) {
      if (cut != std::string_view::npos && DisplayColumns(text.substr(0, space)) > room) break;
      cut = space;
    }
    if (cut == std::string_view::npos) break;
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(cut + 1);
  }
  lines.push_back(text);
  return lines;
}

// One entry of a list, its name in a column of its own and its text wrapped
// within the list's columns, each further line under the first.
void PrintEntry(std::FILE* out, std::string_view name, std::string_view text) {
  const std::size_t name_columns = std::max(static_cast<std::size_t>(kNameColumns), DisplayColumns(name));
  const std::size_t first_columns = kListColumns - std::min(kListColumns, kEntryIndent.size() + name_columns + 1);
  const std::vector<std::string_view> lines = WrappedLines(text, first_columns, kListColumns - kTextColumn);
  PrintNamedLine(out, kEntryIndent, kNameColumns, name, lines.front());
  for (std::size_t i = 1; i < lines.size(); ++i) PrintNamedLine(out, "", static_cast<int>(kTextColumn) - 1, "", lines[i]);
}

// The ellipsoid or system index of the name at `position` in
// conversion::kEllipsoidNames or conversion::kSystemNames.
std::int16_t ListIndex(std::size_t position) { return static_cast<std::int16_t>(position); }

// The official Korean CRSs by the names of PROJ's database. Throws
// crs::DatabaseError when the database cannot be used, and crs::CrsError
// when PROJ cannot name them (its library is missing ...).
std::vector<ListedSystem> OfficialKoreanSystems() {
  crs::Database database;
  std::vector<ListedSystem> systems;
  for (const crs::CrsInfo& crs : database.OfficialKoreanCrs()) {
    systems.push_back({"epsg:" + std::to_string(crs.code), crs.name});
  }
  return systems;
}

// The official CRSs, or why PROJ cannot name them. A database that cannot
// be used stops the run instead, with the line every EPSG run stops with.
void PrintOfficialCrs(std::FILE* out) {
  std::vector<ListedSystem> official;
  std::string missing;
  try {
    official = OfficialKoreanSystems();
  } catch (const crs::DatabaseError&) {
    throw;
  } catch (const crs::CrsError& error) {
    missing = error.what();
  }
  std::fputs(
      Translated("\nOfficial Korean CRSs (epsg:CODE; any geographic or projected CRS of PROJ's\n"
                 "database works), named as PROJ's database names them; x is always the easting,\n"
                 "lon before lat:\n"),
      out);
  for (const ListedSystem& system : official) PrintEntry(out, system.name, system.description);
  if (!missing.empty()) std::fprintf(out, "  (%s)\n", missing.c_str());
}

// Every calculator system by its Korean name, and the official CRS nearest
// to it named as PROJ's database names it, or by its code alone when the
// database cannot be read.
void PrintKoreanNames(std::FILE* out) {
  std::fputs(Translated("\nThe calculator's systems by their Korean names, and the nearest official CRS:\n"), out);
  std::optional<crs::Database> database;
  try {
    database.emplace();
  } catch (const crs::CrsError&) {
  }
  for (std::size_t e = 0; e < conversion::kEllipsoidNames.size(); ++e) {
    for (std::size_t s = 0; s < conversion::kSystemNames.size(); ++s) {
      const conversion::CalculatorSystem system{ListIndex(e), ListIndex(s)};
      const std::string korean = conversion::CalculatorSystemKoreanName(system);
      const int code = conversion::NearestOfficialCode(system);
      if (code == 0) {
        PrintEntry(out, conversion::CalculatorSystemName(system),
                   Message("{0}; no official CRS is near", korean));
        continue;
      }
      std::string official = "epsg:" + std::to_string(code);
      try {
        if (database) official = Message("{0} ({1})", official, database->Find(code).name);
      } catch (const crs::CrsError&) {
      }
      PrintEntry(out, conversion::CalculatorSystemName(system),
                 Message("{0}; nearest official CRS: {1}", korean, official));
    }
  }
}

}  // namespace

std::vector<ListedSystem> ListedSystems() {
  std::vector<ListedSystem> systems;
  for (std::size_t e = 0; e < conversion::kEllipsoidNames.size(); ++e) {
    for (std::size_t s = 0; s < conversion::kSystemNames.size(); ++s) {
      const conversion::CalculatorSystem system{ListIndex(e), ListIndex(s)};
      systems.push_back({conversion::CalculatorSystemName(system),
                         std::string(kEllipsoidTitles[e]) + ", " + std::string(kSystemTitles[s])});
    }
  }
  try {
    for (ListedSystem& official : OfficialKoreanSystems()) systems.push_back(std::move(official));
  } catch (const crs::DatabaseError&) {
    throw;
  } catch (const crs::CrsError&) {
    // Without PROJ's library the calculator's systems are all there are.
  }
  return systems;
}

void PrintSystemList(std::FILE* out) {
  std::fputs(Translated("Ellipsoids (ELLIPSOID):\n"), out);
  for (std::size_t e = 0; e < conversion::kEllipsoidNames.size(); ++e) {
    const geodesy::Ellipsoid& ellipsoid = geodesy::EllipsoidTable::Row(ListIndex(e));
    PrintEntry(out, conversion::kEllipsoidNames[e],
               Message("{0}: a = {1} m, b = {2} m", kEllipsoidTitles[e], PlainNumber(ellipsoid.r_major),
                       PlainNumber(ellipsoid.r_minor)));
  }

  std::fputs(Translated("\nSystems (SYSTEM), angles in degrees (radians as stored):\n"), out);
  PrintEntry(out, conversion::kSystemNames[geodesy::kGeographic], Translated(kSystemTitles[geodesy::kGeographic]));
  for (int s = geodesy::GridSystemTable::kFirstRow; s <= geodesy::GridSystemTable::kLastRow; ++s) {
    const geodesy::GridSystem& grid = geodesy::GridSystemTable::Row(s);
    const auto i = static_cast<std::size_t>(s);
    PrintEntry(out, conversion::kSystemNames[i],
               Message("{0}: k0 = {1}, central meridian {2} ({3}), latitude of origin {4} ({5}), false easting {6} m, "
                       "false northing {7} m",
                       Translated(kSystemTitles[i]), PlainNumber(grid.scale_factor),
                       DegreesWithSystemPi(grid.lon_center), PlainNumber(grid.lon_center),
                       DegreesWithSystemPi(grid.lat_origin), PlainNumber(grid.lat_origin),
                       PlainNumber(grid.false_easting), PlainNumber(grid.false_northing)));
  }

  std::fputs(Translated("\nPROJ definitions (ELLIPSOID:SYSTEM):\n"), out);
  for (std::size_t e = 0; e < conversion::kEllipsoidNames.size(); ++e) {
    for (std::size_t s = 0; s < conversion::kSystemNames.size(); ++s) {
      const conversion::CalculatorSystem system{ListIndex(e), ListIndex(s)};
      PrintEntry(out, conversion::CalculatorSystemName(system), ProjDefinition(system));
    }
  }
  std::fputs(Translated("\nDatum shifts, as a PROJ pipeline step between the geographic systems in\n"
                        "radians:\n"),
             out);
  for (std::size_t from = 0; from < conversion::kEllipsoidNames.size(); ++from) {
    for (std::size_t to = 0; to < conversion::kEllipsoidNames.size(); ++to) {
      if (from == to) continue;
      PrintEntry(out, std::string(conversion::kEllipsoidNames[from]) + "->" + std::string(conversion::kEllipsoidNames[to]),
                 ProjDatumShift(ListIndex(from), ListIndex(to)));
    }
  }
  std::fputs(
      Translated("\nThe projection is the Transverse Mercator power series (PROJ's tmerc +approx is\n"
                 "the same kind); PROJ's exact tmerc agrees with it to better than 1 mm within 2\n"
                 "degrees of the central meridian.\n"
                 "\nEPSG: no EPSG code matches any of these exactly. The nearest, and how they\n"
                 "differ:\n"),
      out);
  for (std::size_t e = 0; e < conversion::kEllipsoidNames.size(); ++e) {
    for (std::size_t s = 0; s < conversion::kSystemNames.size(); ++s) {
      const conversion::CalculatorSystem system{ListIndex(e), ListIndex(s)};
      const std::string note = NearestEpsg(system);
      if (!note.empty()) PrintEntry(out, conversion::CalculatorSystemName(system), note);
    }
  }
  for (const conversion::GridNote& note : conversion::kGridNotes) {
    PrintEntry(out, conversion::CalculatorSystemName(note.system), conversion::GridNoteText(note));
  }
  std::fputs(Translated("  The EPSG transformations from Korean 1985 to WGS 84 use other parameters than\n"
                        "  the three-parameter Molodensky shift here. KATEC and the other pairs have no\n"
                        "  EPSG code.\n"),
             out);
  PrintOfficialCrs(out);
  PrintKoreanNames(out);
}

}  // namespace kcoord::cli
