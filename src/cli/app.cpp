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
#include "kcoord/cli/help_text.hpp"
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


// A size in bytes, K, M or G times 1024, above 0, or one message for any
// other text: CLI11's own range check would name the largest double, all
// 309 digits of it, for 0 or -1.
CLI::Validator PositiveSize() {
  return CLI::Validator(
      [](std::string& text) {
        const std::string given = text;
        try {
          CLI::AsSizeValue(false)(text);
        } catch (const CLI::ValidationError&) {
          text.clear();
        }
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && text.find_first_not_of('0') != std::string::npos) return std::string();
        return "a positive size such as 64M, not \"" + given + "\"";
      },
      "");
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
  CLI::App app(kHelpDescription, "kcoord");
  app.footer(kHelpFooter);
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
      ->transform(PositiveSize());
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
