#include "kcoord/cli/app.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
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
    "  kcoord --from ELLIPSOID:SYSTEM --to ELLIPSOID:SYSTEM [FILE] [-o OUT] [--jobs N]\n"
    "  kcoord --from ELLIPSOID:SYSTEM --to ELLIPSOID:SYSTEM VALUE VALUE [VALUE...]\n"
    "  kcoord --list\n";

constexpr const char* kFooter =
    "Systems:\n"
    "  ELLIPSOID is bessel or wgs84; SYSTEM is geo, tm-west, tm-central, tm-east, katec, utm52 or\n"
    "  utm51. --list prints their parameters and the equivalent PROJ definitions.\n"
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
    "\n"
    "Single point:\n"
    "  Two or more values after the systems are one point, typed into the input boxes:\n"
    "  x y [z] for a grid input, lon lat [z] or lon_d lon_m lon_s lat_d lat_m lat_s [z] for a\n"
    "  geographic one. The output boxes are printed one per line. Put -- before the values when\n"
    "  one starts with \"-.\".\n"
    "  kcoord --from bessel:tm-central --to wgs84:geo 200000 500000 12.5\n"
    "\n"
    "Exit status: 0 every row converted; 1 some rows failed (all rows are still written);\n"
    "  2 usage, input or output error (unknown system, missing column, unreadable or malformed\n"
    "  file, failed write), with a one-line message and no output file.\n"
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
};

batch::CoordinateSystem SystemArgument(const std::string& option, const std::string& text) {
  if (text.empty()) throw UsageError(option + " is required (ELLIPSOID:SYSTEM, e.g. bessel:tm-central)");
  const auto system = ParseCoordinateSystem(text);
  if (!system) {
    throw UsageError("unknown system \"" + text + "\" for " + option +
                     " (ELLIPSOID:SYSTEM, e.g. bessel:tm-central; see --list)");
  }
  return *system;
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
  const batch::CoordinateSystem from = SystemArgument("--from", arguments.from);
  const batch::CoordinateSystem to = SystemArgument("--to", arguments.to);
  if (arguments.values.size() >= 2) {
    if (arguments.output != "-") throw UsageError("-o is for a file; a single point is printed");
    return ConvertSinglePoint(from, to, arguments.values, stdout, stderr);
  }
  FileConversion conversion{from, to};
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
  app.add_option("--from", arguments.from, "input system, e.g. bessel:tm-central")->type_name("ELLIPSOID:SYSTEM");
  app.add_option("--to", arguments.to, "output system, e.g. wgs84:utm52")->type_name("ELLIPSOID:SYSTEM");
  app.add_option("FILE_OR_POINT", arguments.values,
                 "CSV file (- or none: standard input), or the values of one point")
      ->type_name("");
  app.add_option("-o,--output", arguments.output, "write the CSV to this file instead of standard output")
      ->type_name("FILE");
  app.add_option("-j,--jobs", arguments.jobs, "converting threads (default: all cores)")
      ->type_name("N")
      ->check(CLI::Range(1u, kMaxJobs).description(""));
  app.add_flag("--list", arguments.list, "print the systems, their parameters and PROJ definitions");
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
  } catch (const std::exception& error) {
    return Stopped(std::string("internal error: ") + error.what());
  }
}

}  // namespace cli
