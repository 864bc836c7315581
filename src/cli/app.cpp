#include "kcoord/cli/app.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "kcoord/io/available_cpus.hpp"
#include "kcoord/csv/run_error.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/cli/file_conversion.hpp"
#include "kcoord/cli/single_point.hpp"
#include "kcoord/cli/system_list.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/cli/usage_error.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/system.hpp"
#include "kcoord/kcoord.hpp"
#include "kcoord/version.hpp"

namespace kcoord::cli {
namespace {

// A run stopped by an error of the command line, the input or the output.
constexpr int kErrorStatus = 2;
constexpr unsigned kMaxJobs = 1024;

constexpr const char* kDescription =
    "kcoord converts points between the Korean survey coordinate systems, row by row through the same\n"
    "conversion as the calculator window, so every number is the one the window shows.\n"
    "\n"
    "  kcoord --from SYSTEM --to SYSTEM [FILE] [-o OUT] [OPTIONS]\n"
    "  kcoord --from SYSTEM --to SYSTEM [--csv] VALUE VALUE [VALUE...]\n"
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
    "  declares (EPSG's Korean belts declare the northing first). lon and lat are always degrees\n"
    "  from Greenwich, in and out, whatever unit and prime meridian a CRS counts in (EPSG:4807,\n"
    "  NTF (Paris), counts grads from Paris): PROJ turns them. Heights go through PROJ's step\n"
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
    "  by header name, in any case and with blanks around it ignored: x,y (easting, northing, m)\n"
    "  for a grid input; lon,lat (degrees) or lon_d,lon_m,lon_s,lat_d,lat_m,lat_s for a geographic\n"
    "  one, lon,lat when the header has both (as kcoord's own output has); z (height, m) is\n"
    "  optional. --x NAME ... --lat-s NAME read the named columns instead; x is always the easting,\n"
    "  so a survey sheet that calls the northing X is read with --x Y --y X.\n"
    "  Every other column is copied through in its order, except those named like an output column\n"
    "  (x, y, z, lon, lat, lon_d ... lat_s, error), so kcoord reads its own output: a row whose error\n"
    "  cell holds a reason fails again with that reason. --keep-input copies the columns read as\n"
    "  well, as in_x, in_y, in_z, in_lon, in_lat, in_lon_d ... in_lat_s.\n"
    "\n"
    "Cells:\n"
    "  A cell is the text typed into its box. An empty x, y, lon, lat, lon_d or lat_d cell is\n"
    "  missing data and fails its row (y: empty); empty minutes, seconds and z, and a missing z\n"
    "  column, are 0 as in the window. --empty-as-zero makes every empty cell 0, as the window does.\n"
    "  A lon or lat cell may hold degrees, minutes and seconds: 127°00'10.405\"E, 127d00'10.405\",\n"
    "  127:00:10.405 or 127 00 10.405 (also ′ ″, and degrees alone or with minutes), with a sign, or\n"
    "  with N or S (lat), E or W (lon) in front or behind. A minus sign, S or W negates the whole\n"
    "  angle, as cs2cs reads it: -126 59 50.5 converts exactly as the boxes -126, -59, -50.5.\n"
    "  Only the last part may have decimals; minutes and seconds are below 60.\n"
    "  A row with more or fewer fields than the header fails; empty lines are skipped. Lines end in\n"
    "  LF, CRLF or a lone CR (as CSV (Macintosh) writes them; the output has LF for it). A row\n"
    "  longer than --max-line (64 MiB unless given) stops the run.\n"
    "\n"
    "Dialects:\n"
    "  --delimiter ; or tab (written tab, \\t or the character) reads files whose fields are\n"
    "  separated so, as Excel writes CSV under many locales; a header whose columns only another\n"
    "  delimiter finds is named in the error. Their number cells may have a decimal comma\n"
    "  (198056,4417); --decimal-comma writes the output numbers so too. --encoding cp949 (or\n"
    "  euc-kr, its alias) reads and writes CP949, as Korean Windows and Excel save CSV; messages on\n"
    "  standard error stay UTF-8. The default is UTF-8, taken byte for byte.\n"
    "\n"
    "Output:\n"
    "  The output (standard output, or OUT) has a header row and one row per input row, in order:\n"
    "  the copied columns, then x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error, with the\n"
    "  input's delimiter, byte order mark and line ends (CRLF in, CRLF out) and \".\" as the decimal\n"
    "  mark. x and y are empty for a geographic output. lon_d, lon_m, lon_s (and lat_d ... lat_s)\n"
    "  are the window's boxes: whole degrees rounded down, then minutes and seconds, which add up\n"
    "  to the angle (-0.246 is -1, 45, 14.40000). A row that fails keeps its copied cells,\n"
    "  has empty coordinate cells and says why in error, e.g. lat_s: \"12x\" is not a number.\n"
    "  A result that is no position on the earth (latitude beyond ±90°, longitude beyond ±540°)\n"
    "  fails its row. Rows far outside South Korea and its seas (122°E to 133°E, 31°N to 40°N) are\n"
    "  converted and counted in one warning on standard error with their first lines. Messages name\n"
    "  file lines, the header being line 1; engine messages go to standard error with the line.\n"
    "  From a pipe or a terminal each row is written as soon as its line is read and converted.\n"
    "  OUT is written to a temporary file beside it, renamed over it when the run succeeds, and\n"
    "  flushed to the disk with its folder. A replaced file keeps its mode, owner and group. When\n"
    "  OUT is a symbolic link, the file it points to is replaced (the temporary file goes beside\n"
    "  that file) and the link stays. kcoord's own descriptors (/dev/stdout, /dev/fd/N), a device or a\n"
    "  pipe (such as /dev/null) are written into directly. On SIGINT, SIGTERM or SIGHUP the\n"
    "  temporary file is removed and the exit status is 128 + the signal's number.\n"
    "  --jobs does not change the output: it is byte for byte that of --jobs 1.\n"
    "  With an EPSG CRS, lon and lat are on the output CRS's geographic base; a row PROJ cannot\n"
    "  transform fails with PROJ's reason in error, and rows outside the area of use of PROJ's\n"
    "  operation, rather than those far from Korea, are counted in the warning.\n"
    "\n"
    "Single point:\n"
    "  Two or more values after the systems are one point, the cells of one row: x y [z] for a grid\n"
    "  input, lon lat [z] or lon_d lon_m lon_s lat_d lat_m lat_s [z] for a geographic one. The\n"
    "  output boxes are printed one per line; --csv prints the header and the row a file would give.\n"
    "  A line's degrees, minutes and seconds are a sign, then those of the angle without it, as a\n"
    "  lon or lat cell reads them: -0.246 is -0° 14' 45.60000\", not the boxes' -1, 45, 14.40000.\n"
    "  Put -- before the values when one starts with \"-.\". A file among the values, or more than\n"
    "  one file, is a usage error.\n"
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

// A column name option: --lon-d for the column usually named lon_d.
struct ColumnOption {
  std::string_view option;
  std::string_view column;
  bool geographic;
};

constexpr std::array<ColumnOption, 11> kColumnOptions{{
    {"--x", "x", false},         {"--y", "y", false},         {"--z", "z", false},
    {"--lon", "lon", true},      {"--lat", "lat", true},      {"--lon-d", "lon_d", true},
    {"--lon-m", "lon_m", true},  {"--lon-s", "lon_s", true},  {"--lat-d", "lat_d", true},
    {"--lat-m", "lat_m", true},  {"--lat-s", "lat_s", true},
}};

struct Arguments {
  std::string from;
  std::string to;
  std::vector<std::string> values;
  std::string output = "-";
  unsigned jobs = 0;
  std::uint64_t max_line = csv::CsvReader::kDefaultMaxRecordBytes;
  bool list = false;
  bool explain = false;
  bool quiet = false;
  std::string delimiter = ",";
  std::string encoding = "utf-8";
  bool decimal_comma = false;
  bool empty_as_zero = false;
  bool keep_input = false;
  bool csv = false;
  std::array<std::string, kColumnOptions.size()> columns;  ///< by kColumnOptions, empty when not given
  bool print_jobs = false;
};

// A usage error unless `text` is the name of a calculator system or an EPSG
// code (which names a CRS or not, as PROJ's database tells once the
// conversion is made).
void CheckSystemArgument(const std::string& option, const std::string& text) {
  if (text.empty()) throw UsageError(option + " is required (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central)");
  if (conversion::ParseCalculatorSystem(text) || crs::ParseEpsgName(text)) return;
  throw UsageError("unknown system \"" + text + "\" for " + option +
                   " (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or epsg:5186; see --list)");
}


// Ends a run with `message` as its one line, after what was printed before.
int Stopped(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "kcoord: %s\n", message.c_str());
  return kErrorStatus;
}

// Ends a run that printed to standard output with `status`, unless the
// output was lost: standard output is buffered, so a write error (a full
// disk, a closed descriptor, a reader gone with SIGPIPE ignored) shows at
// the flush at the latest.
int Printed(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  return Stopped(std::string("cannot write standard output: ") + std::strerror(errno));
}

// A standard descriptor that is closed would be taken by the next file
// opened, and what is written to it would land there (messages in the
// output file). /dev/null opened the wrong way round holds its place:
// reads and writes fail as on a closed descriptor.
void HoldClosedStandardDescriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

// Whether a value given with others names a file rather than a number: "-",
// a path that exists, or a name a table file has.
bool NamesFile(const std::string& value) {
  std::error_code error;
  if (value == "-" || std::filesystem::exists(value, error)) return true;
  std::string extension = std::filesystem::path(value).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".csv" || extension == ".tsv" || extension == ".txt";
}

// The values of one point; a usage error when a file is among them.
void CheckPointValues(const std::vector<std::string>& values) {
  std::string files;
  std::size_t count = 0;
  for (const std::string& value : values) {
    if (!NamesFile(value)) continue;
    files += (count++ == 0 ? "" : ", ") + value;
  }
  if (count == 0) return;
  if (count == values.size()) throw UsageError("one input file at a time, not " + std::to_string(count) + ": " + files);
  throw UsageError("a file (" + files + ") and values together: give one file, or the values of one point");
}

CsvOptions CsvArguments(const Arguments& arguments, bool geographic_input, bool point) {
  CsvOptions csv;
  const auto separator = csv::SeparatorNamed(arguments.delimiter);
  if (!separator) throw UsageError("--delimiter takes , ; or tab, not \"" + arguments.delimiter + "\"");
  csv.separator = *separator;
  const auto encoding = csv::EncodingNamed(arguments.encoding);
  if (!encoding) {
    throw UsageError("unknown encoding \"" + arguments.encoding + "\" for --encoding (utf-8, cp949 or euc-kr)");
  }
  csv.encoding = *encoding;
  if (arguments.decimal_comma && csv.separator == ',') {
    throw UsageError("--decimal-comma needs --delimiter ; or tab: the comma separates the fields");
  }
  csv.decimal_comma = arguments.decimal_comma;
  csv.empty_as_zero = arguments.empty_as_zero;
  csv.keep_input = arguments.keep_input;

  bool decimal_named = false;
  bool dms_named = false;
  for (std::size_t i = 0; i < kColumnOptions.size(); ++i) {
    const ColumnOption& option = kColumnOptions[i];
    if (arguments.columns[i].empty()) continue;
    if (point) throw UsageError(std::string(option.option) + " names a column of a file, not a value of a point");
    if (option.geographic != geographic_input && option.column != "z") {
      throw UsageError(std::string(option.option) + " names a column of a " +
                       (option.geographic ? "geographic" : "grid") + " input, and --from is not one");
    }
    (option.column == "lon" || option.column == "lat" ? decimal_named : dms_named) |= option.column != "z";
    csv.names.chosen.emplace_back(option.column, arguments.columns[i]);
  }
  if (decimal_named && dms_named) {
    throw UsageError("--lon, --lat and --lon-d ... --lat-s name the columns of two forms; name those of one");
  }
  if (point && csv.encoding != csv::Encoding::kUtf8) throw UsageError("--encoding is for a file");
  return csv;
}

unsigned JobsOf(const Arguments& arguments) {
  return arguments.jobs == 0 ? io::AvailableCpus() : arguments.jobs;
}

int Dispatch(const Arguments& arguments) {
  if (arguments.print_jobs) {
    std::printf("%u\n", JobsOf(arguments));
    return 0;
  }
  if (arguments.list) {
    PrintSystemList(stdout);
    return Printed(0);
  }
  CheckSystemArgument("--from", arguments.from);
  CheckSystemArgument("--to", arguments.to);
  // PROJ's database is opened only for an EPSG CRS: without it the
  // calculator's systems still convert.
  Converter converter(arguments.from, arguments.to);
  if (!arguments.quiet) {
    for (const std::string& note : converter.info().notes) std::fprintf(stderr, "kcoord: note: %s\n", note.c_str());
  }
  for (const std::string& warning : converter.info().warnings) {
    std::fprintf(stderr, "kcoord: warning: %s\n", warning.c_str());
  }
  if (arguments.explain) {
    std::fputs(converter.info().explanation.c_str(), stdout);
    return Printed(0);
  }
  const bool point = arguments.values.size() >= 2;
  if (point) CheckPointValues(arguments.values);
  const CsvOptions csv = CsvArguments(arguments, converter.info().input_geographic, point);
  if (point) {
    if (arguments.output != "-") throw UsageError("-o is for a file; a single point is printed");
    return Printed(ConvertSinglePoint(converter, arguments.values, csv, arguments.csv, stdout, stderr));
  }
  if (arguments.csv) throw UsageError("--csv is for a single point; a file gives CSV anyway");
  FileConversion conversion{.converter = &converter, .output = arguments.output, .csv = csv, .max_line = arguments.max_line};
  if (!arguments.values.empty()) conversion.input = arguments.values.front();
  conversion.jobs = JobsOf(arguments);
  return ConvertFile(conversion, stderr);
}

}  // namespace

int Run(int argc, const char* const* argv) {
  HoldClosedStandardDescriptors();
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
  app.add_option("-j,--jobs", arguments.jobs,
                 "converting threads (default: the CPUs this process may run on,\n"
                 "the fewer of its affinity mask's and its cgroup v2 CPU quota's)")
      ->type_name("N")
      ->check(CLI::Range(1u, kMaxJobs).description(""));
  app.add_option("--max-line", arguments.max_line, "the longest row read (default 64M; K, M, G: times 1024)")
      ->type_name("BYTES")
      ->transform(CLI::AsSizeValue(false).description(""))
      ->check(CLI::PositiveNumber.description(""));
  // For tests and support: the jobs a run would use, without a run.
  app.add_flag("--print-jobs", arguments.print_jobs, "")->group("");
  app.add_flag("--list", arguments.list,
               "print the systems, their parameters and PROJ definitions, and the official Korean CRSs");
  app.add_flag("--explain", arguments.explain, "print the steps of the conversion from --from to --to and exit");
  app.add_flag("-q,--quiet", arguments.quiet, "no notes on standard error (warnings and errors still)");
  app.add_option("--delimiter", arguments.delimiter, "field separator of the CSV: , ; or tab (default ,)")
      ->type_name("SEP");
  app.add_option("--encoding", arguments.encoding, "text encoding of the CSV: utf-8 (default), cp949 or euc-kr")
      ->type_name("NAME");
  app.add_flag("--decimal-comma", arguments.decimal_comma, "write the output numbers with a decimal comma");
  app.add_flag("--empty-as-zero", arguments.empty_as_zero, "make every empty cell 0, as the window does");
  app.add_flag("--keep-input", arguments.keep_input, "copy the columns read through as in_x, in_y, ...");
  app.add_flag("--csv", arguments.csv, "print a single point as the header and the row of a file");
  for (std::size_t i = 0; i < kColumnOptions.size(); ++i) {
    const ColumnOption& option = kColumnOptions[i];
    app.add_option(std::string(option.option), arguments.columns[i],
                   "read the column NAME as " + std::string(option.column))
        ->type_name("NAME")
        ->group("Column names");
  }
  app.set_version_flag("--version", "kcoord " + std::string(kcoord::kVersion), "print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help_or_version) {
    return Printed(app.exit(help_or_version));
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "kcoord: %s (see --help)\n", error.what());
    return kErrorStatus;
  }
  try {
    return Dispatch(arguments);
  } catch (const UsageError& error) {
    return Stopped(error.what());
  } catch (const csv::RowTooLongError& error) {
    return Stopped(std::string(error.what()) + " (--max-line raises the limit)");
  } catch (const csv::RunError& error) {
    return Stopped(error.what());
  } catch (const crs::CrsError& error) {
    return Stopped(error.what());
  } catch (const SystemError& error) {
    return Stopped(error.what());
  } catch (const std::exception& error) {
    return Stopped(std::string("internal error: ") + error.what());
  }
}

}  // namespace kcoord::cli
