#include "kcoord/cli/app.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "kcoord/batch/batch_error.hpp"
#include "kcoord/cli/file_conversion.hpp"
#include "kcoord/cli/single_point.hpp"
#include "kcoord/cli/system_list.hpp"
#include "kcoord/cli/system_names.hpp"
#include "kcoord/cli/usage_error.hpp"
#include "kcoord/crs/conversion_plan.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/database.hpp"
#include "kcoord/crs/explain.hpp"
#include "kcoord/crs/grid_notes.hpp"
#include "kcoord/version.hpp"

namespace cli {
namespace {

// A run stopped by an error of the command line, the input or the output.
constexpr int kErrorStatus = 2;
constexpr unsigned kMaxJobs = 1024;

constexpr const char* kDescription =
    "kcoord converts points between the Korean survey coordinate systems, row by row through the same\n"
    "conversion as the calculator window, so every number is the one the window shows.\n"
    "\n"
    "  kcoord --from SYSTEM --to SYSTEM [FILE] [-o OUT] [--jobs N]\n"
    "  kcoord --from SYSTEM --to SYSTEM VALUE VALUE [VALUE...]\n"
    "  kcoord --from SYSTEM --to SYSTEM --explain\n"
    "  kcoord --list\n";

constexpr const char* kFooter =
    "Systems:\n"
    "  A SYSTEM is a calculator system ELLIPSOID:NAME or an official CRS epsg:CODE.\n"
    "  ELLIPSOID is bessel or wgs84; NAME is geo, tm-west, tm-central, tm-east, katec, utm52 or\n"
    "  utm51. --list prints their parameters and the equivalent PROJ definitions.\n"
    "  epsg:CODE (any case) is any geographic or projected CRS of PROJ's database, e.g. epsg:5186\n"
    "  (Korea 2000 / Central Belt 2010), epsg:5179 (UTM-K), epsg:5174, epsg:4326; --list names\n"
    "  the official Korean ones. A calculator system is its projection on its datum: bessel is\n"
    "  Korean 1985 (EPSG:4162), wgs84 is WGS 84 (EPSG:4326). Between an EPSG CRS and a calculator\n"
    "  system the calculator's own leg (projection on its ellipsoid) runs as in the window, and\n"
    "  the step between its datum and the CRS is PROJ's operation for the Republic of Korea (as\n"
    "  cs2cs --3d --area EPSG:1135 picks it: EPSG:5191 from Korean 1985 to WGS 84, EPSG:5189 to\n"
    "  Korea 2000); between two EPSG CRSs PROJ runs end to end. Between two calculator systems\n"
    "  nothing changes: the calculator's Molodensky shift is not EPSG's transformation (1.8 m\n"
    "  apart at Seoul, up to 6.5 m elsewhere; see the README's Accuracy section).\n"
    "  x is always the easting and y the northing, lon before lat, whatever axis order a CRS\n"
    "  declares (EPSG's Korean belts declare the northing first). Heights go through PROJ's step\n"
    "  as PROJ gives them with both CRSs in 3D (cs2cs --3d): the Korean transformations leave\n"
    "  them unchanged. The calculator's own shift changes them as it always has.\n"
    "  wgs84:tm-west, -central, -east and wgs84:katec are the calculator's grids on WGS84, no\n"
    "  official system: EPSG:5180, 5181 and 5183 lie 252 to 270 m from the TM belts (EPSG:5186,\n"
    "  the central belt of 2010, another 100 km in y), and none matches KATEC; a run using one\n"
    "  says so in a note on standard error (-q silences notes).\n"
    "  --explain prints the steps of the conversion: the calculator's legs, PROJ's operation with\n"
    "  its EPSG code (or those of its parts), accuracy, area of use and pipeline.\n"
    "\n"
    "Files:\n"
    "  FILE (standard input when absent or -) is CSV (RFC 4180) with a header row. Columns are found\n"
    "  by their exact header name: x,y for a grid input; lon,lat (decimal degrees) or\n"
    "  lon_d,lon_m,lon_s,lat_d,lat_m,lat_s for a geographic input; z (height, m) is optional. A cell\n"
    "  is the text typed into the box; a missing z column or an empty cell is an empty box (0).\n"
    "  Every other column is copied through in its order. Empty lines are skipped; a row with\n"
    "  more or fewer fields than the header fails.\n"
    "  The output (standard output, or OUT) has a header row and one row per input row, in order:\n"
    "  the copied columns, then x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error, with \".\"\n"
    "  as the decimal separator and LF line ends. x and y are empty for a geographic output. A row\n"
    "  that fails keeps its copied cells, has empty coordinate cells and says why in error,\n"
    "  e.g. lat_s: \"12x\" is not a number. Engine messages go to standard error with the line.\n"
    "  OUT is written to a temporary file beside it and renamed when the run succeeds; a device or a\n"
    "  pipe (such as /dev/null) is written into directly.\n"
    "  --jobs does not change the output: it is byte for byte that of --jobs 1.\n"
    "  With an EPSG CRS, lon and lat are on the output CRS's geographic base; a row PROJ cannot\n"
    "  transform fails with PROJ's reason in error; rows outside the area of use of PROJ's\n"
    "  operation are converted with it and counted in one warning line with their first lines.\n"
    "\n"
    "Single point:\n"
    "  Two or more values after the systems are one point, typed into the input boxes:\n"
    "  x y [z] for a grid input, lon lat [z] or lon_d lon_m lon_s lat_d lat_m lat_s [z] for a\n"
    "  geographic one. The output boxes are printed one per line. Put -- before the values when\n"
    "  one starts with \"-.\".\n"
    "  kcoord --from bessel:tm-central --to wgs84:geo 200000 500000 12.5\n"
    "\n"
    "Exit status: 0 every row converted; 1 some rows failed (all rows are still written);\n"
    "  2 usage, input or output error (unknown system or EPSG code, a code that is no geographic\n"
    "  or projected CRS, PROJ's database missing, missing column, unreadable or malformed file,\n"
    "  failed write), with a one-line message and no output file.\n"
    "  PROJ's database proj.db is found as PROJ finds it: PROJ_DATA, then its installed folder.\n"
    "\n"
    "A progress bar is drawn on standard error when it is a terminal and the work takes more\n"
    "than a second.";

struct Arguments {
  std::string from;
  std::string to;
  std::vector<std::string> values;
  std::string output = "-";
  unsigned jobs = 0;
  bool list = false;
  bool explain = false;
  bool quiet = false;
};

// A calculator system by its name, or an EPSG CRS (checked against PROJ's
// database only when the conversion is planned).
crs::System SystemArgument(const std::string& option, const std::string& text) {
  if (text.empty()) throw UsageError(option + " is required (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central)");
  if (const auto system = ParseCoordinateSystem(text)) return *system;
  if (const auto code = crs::ParseEpsgName(text)) return *code;
  throw UsageError("unknown system \"" + text + "\" for " + option +
                   " (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or epsg:5186; see --list)");
}

// The notes on calculator grids that are easily taken for official systems,
// once for each such side.
void PrintNotes(const crs::System& from, const crs::System& to, std::FILE* messages) {
  for (const crs::System* side : {&from, &to}) {
    const auto* calculator = std::get_if<crs::CalculatorSystem>(side);
    if (calculator == nullptr || (side == &to && from == to)) continue;
    if (const auto note = crs::FindGridNote(*calculator)) {
      std::fprintf(messages, "kcoord: note: %s is %s\n", CoordinateSystemName(*calculator).c_str(),
                   crs::GridNoteText(*note).c_str());
    }
  }
}

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

// Ends a run with `message` as its one line, after what was printed before.
int Stopped(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "kcoord: %s\n", message.c_str());
  return kErrorStatus;
}

int Dispatch(const Arguments& arguments) {
  if (arguments.list) {
    PrintSystemList(stdout);
    return 0;
  }
  const crs::System from = SystemArgument("--from", arguments.from);
  const crs::System to = SystemArgument("--to", arguments.to);
  if (!arguments.quiet) PrintNotes(from, to, stderr);
  // PROJ's database is opened only for an EPSG CRS: without it the
  // calculator's systems still convert.
  std::optional<crs::Database> database;
  std::optional<crs::ConversionPlan> plan;
  ConversionSides sides;
  if (crs::NeedsProj(from, to)) {
    database.emplace();
    plan.emplace(*database, from, to);
    sides.plan = &*plan;
    if (const auto warning = crs::BallparkWarning(*plan)) std::fprintf(stderr, "kcoord: warning: %s\n", warning->c_str());
  } else {
    sides.from = std::get<crs::CalculatorSystem>(from);
    sides.to = std::get<crs::CalculatorSystem>(to);
  }
  if (arguments.explain) {
    const auto name_of = [](crs::CalculatorSystem system) { return CoordinateSystemName(system); };
    const std::string text = plan ? crs::ExplainConversion(*plan, name_of)
                                  : crs::ExplainCalculatorConversion(sides.from, sides.to, name_of);
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  if (arguments.values.size() >= 2) {
    if (arguments.output != "-") throw UsageError("-o is for a file; a single point is printed");
    return ConvertSinglePoint(sides, arguments.values, stdout, stderr);
  }
  FileConversion conversion{sides};
  if (!arguments.values.empty()) conversion.input = arguments.values.front();
  conversion.output = arguments.output;
  conversion.jobs = arguments.jobs == 0 ? DefaultJobs() : arguments.jobs;
  return ConvertFile(conversion, stderr);
}

}  // namespace

int Run(int argc, const char* const* argv) {
  CLI::App app(kDescription, "kcoord");
  app.footer(kFooter);
  Arguments arguments;
  app.add_option("--from", arguments.from, "input system, e.g. bessel:tm-central or epsg:5174")->type_name("SYSTEM");
  app.add_option("--to", arguments.to, "output system, e.g. wgs84:utm52 or epsg:5186")->type_name("SYSTEM");
  app.add_option("FILE_OR_POINT", arguments.values,
                 "CSV file (- or none: standard input), or the values of one point")
      ->type_name("");
  app.add_option("-o,--output", arguments.output, "write the CSV to this file instead of standard output")
      ->type_name("FILE");
  app.add_option("-j,--jobs", arguments.jobs, "converting threads (default: all cores)")
      ->type_name("N")
      ->check(CLI::Range(1u, kMaxJobs).description(""));
  app.add_flag("--list", arguments.list,
               "print the systems, their parameters and PROJ definitions, and the official Korean CRSs");
  app.add_flag("--explain", arguments.explain, "print the steps of the conversion from --from to --to and exit");
  app.add_flag("-q,--quiet", arguments.quiet, "no notes on standard error (warnings and errors still)");
  app.set_version_flag("--version", "kcoord " + std::string(kcoord::kVersion), "print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help_or_version) {
    return app.exit(help_or_version);
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "kcoord: %s (see --help)\n", error.what());
    return kErrorStatus;
  }
  try {
    return Dispatch(arguments);
  } catch (const UsageError& error) {
    return Stopped(error.what());
  } catch (const batch::BatchError& error) {
    return Stopped(error.what());
  } catch (const crs::CrsError& error) {
    return Stopped(error.what());
  } catch (const std::exception& error) {
    return Stopped(std::string("internal error: ") + error.what());
  }
}

}  // namespace cli
