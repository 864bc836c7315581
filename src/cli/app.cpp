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

#include "help_layout.hpp"
#include "kcoord/io/available_cpus.hpp"
#include "kcoord/csv/run_error.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/cli/convert_input.hpp"
#include "kcoord/cli/file_conversion.hpp"
#include "kcoord/cli/help_text.hpp"
#include "kcoord/cli/single_point.hpp"
#include "kcoord/cli/system_list.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/cli/usage_error.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/system.hpp"
#include "kcoord/kcoord.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"
#include "kcoord/version.hpp"
#include "printing.hpp"

namespace kcoord::cli {
namespace {

using messages::Message;
using messages::Translated;

// A run stopped by an error of the command line, the input or the output.
constexpr int kErrorStatus = 2;
// Limits a number given with --jobs; the default taken from the available CPUs does not pass
// through this check.
constexpr unsigned kMaxJobs = 1024;


// A column name option: --lon-d for the column usually named lon_d.
struct ColumnOption {
  // Includes the dashes, because the same text registers the option and names it in error
  // messages.
  std::string_view option;
  std::string_view column;
  // Whether the option belongs to a geographic input rather than a grid one. --z is marked false
  // but is accepted for both, through an exception in CsvArguments.
  bool geographic;
};

// The position in this table is also the index into Arguments::columns: --lon-d stands at 5, so
// its value is columns[5]. Run and CsvArguments both walk the table, so a new option needs a row
// here and the new array size, but no further registration.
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
  std::optional<std::string> encoding;
  bool decimal_comma = false;
  bool empty_as_zero = false;
  bool keep_input = false;
  std::string axes = "east-north";
  int dms_decimals = numtext::kSecondsDecimals;
  bool dms_text = false;
  bool csv = false;
  std::array<std::string, kColumnOptions.size()> columns;  ///< by kColumnOptions, empty when not given
  bool print_jobs = false;
};

// A usage error unless `text` is the name of a calculator system or an EPSG
// code (which names a CRS or not, as PROJ's database tells once the
// conversion is made).
void CheckSystemArgument(const std::string& option, const std::string& text) {
  if (text.empty()) {
    throw UsageError(Message("{0} is required (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central)", option));
  }
  if (conversion::ParseCalculatorSystem(text) || crs::ParseEpsgName(text)) return;
  const std::vector<std::string> near = conversion::NearCalculatorSystemNames(text);
  if (!near.empty()) {
    throw UsageError(Message(
        "unknown system \"{0}\" for {1}: did you mean {2}? (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central "
        "or epsg:5186; see --list)",
        text, option, messages::ChoicesText(near)));
  }
  throw UsageError(Message("unknown system \"{0}\" for {1} (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or "
                           "epsg:5186; see --list)",
                           text, option));
}

// A whole number from `least` to `most`, else the message `refusal` makes
// of the text: CLI11's own range check would say "Value x not in range",
// in English.
CLI::Validator WholeNumberFrom(unsigned least, unsigned most, std::string (*refusal)(const std::string& text)) {
  return CLI::Validator(
      [=](std::string& text) {
        const bool digits =
            !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stoul(text) >= least && std::stoul(text) <= most) return std::string();
        return refusal(text);
      },
      "");
}

CLI::Validator JobCount() {
  return WholeNumberFrom(1, kMaxJobs, [](const std::string& text) {
    return Message("a number of threads from 1 to {0}, not \"{1}\"", kMaxJobs, text);
  });
}

CLI::Validator SecondsDecimals() {
  return WholeNumberFrom(0, numtext::kMostSecondsDecimals, [](const std::string& text) {
    return Message("a number of decimals from 0 to {0}, not \"{1}\"", numtext::kMostSecondsDecimals, text);
  });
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
        return Message("a positive size such as 64M, not \"{0}\"", given);
      },
      "");
}

// Ends a run with `message` as its one line, after what was printed before.
int Stopped(const std::string& message) {
  std::fflush(stdout);
  PrintMessage(stderr, message);
  return kErrorStatus;
}

// Ends a run that printed to standard output with `status`, unless the
// output was lost: standard output is buffered, so a write error (a full
// disk, a closed descriptor, a reader gone with SIGPIPE ignored) shows at
// the flush at the latest.
int Printed(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  return Stopped(Message("cannot write standard output: {0}", std::strerror(errno)));
}

// A standard descriptor that is closed would be taken by the next file
// opened, and what is written to it would land there (messages in the
// output file). /dev/null opened the wrong way round holds its place:
// reads and writes fail as on a closed descriptor.
void HoldClosedStandardDescriptors() {
  // Ascending order matters, because open returns the lowest free descriptor. If only 1 is closed,
  // open returns 1 and the place is filled directly. The dup2 branch serves the case where a lower
  // descriptor is still free, for instance after an open for it failed.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    // F_GETFD changes nothing and fails with EBADF when the descriptor is closed, which makes it a
    // plain test for being open.
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Standard input is opened for writing only and the other two for reading only, so using them
    // in their normal direction fails instead of silently reading nothing or discarding output.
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
  // With an error_code, exists does not throw for a path it cannot examine; such a value goes on
  // to the extension test.
  std::error_code error;
  if (value == "-" || std::filesystem::exists(value, error)) return true;
  // Catches a mistyped or absent file by its ending: points.CSV gives .csv after lowering. A
  // number such as 12.5 has the extension .5 and is not taken for a file.
  std::string extension = std::filesystem::path(value).extension().string();
  // tolower is defined only for unsigned char values and EOF, so a negative char has to be cast
  // first.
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
  if (count == values.size()) throw UsageError(Message("one input file at a time, not {0}: {1}", count, files));
  throw UsageError(Message("a file ({0}) and values together: give one file, or the values of one point", files));
}

CsvOptions CsvArguments(const Arguments& arguments, bool geographic_input, bool point) {
  CsvOptions csv;
  const auto separator = csv::SeparatorNamed(arguments.delimiter);
  if (!separator) throw UsageError(Message("--delimiter takes , ; or tab, not \"{0}\"", arguments.delimiter));
  csv.separator = *separator;
  if (arguments.encoding) {
    const auto encoding = csv::EncodingNamed(*arguments.encoding);
    if (!encoding) {
      throw UsageError(Message("unknown encoding \"{0}\" for --encoding (utf-8, utf-16, cp949 or its other names "
                               "ms949, uhc, x-windows-949 and euc-kr)",
                               *arguments.encoding));
    }
    csv.encoding = *encoding;
  }
  if (arguments.decimal_comma && csv.separator == ',') {
    throw UsageError(Message("--decimal-comma needs --delimiter ; or tab: the comma separates the fields"));
  }
  csv.decimal_comma = arguments.decimal_comma;
  csv.empty_as_zero = arguments.empty_as_zero;
  csv.keep_input = arguments.keep_input;
  csv.seconds_decimals = arguments.dms_decimals;
  if (arguments.axes == "survey") {
    csv.axes = batch::Axes::kSurvey;
  } else if (arguments.axes != "east-north") {
    throw UsageError(Message("--axes takes east-north or survey, not \"{0}\"", arguments.axes));
  }
  csv.dms_text = arguments.dms_text;

  bool decimal_named = false;
  bool dms_named = false;
  for (std::size_t i = 0; i < kColumnOptions.size(); ++i) {
    const ColumnOption& option = kColumnOptions[i];
    if (arguments.columns[i].empty()) continue;
    if (point) throw UsageError(Message("{0} names a column of a file, not a value of a point", option.option));
    if (option.geographic != geographic_input && option.column != "z") {
      throw UsageError(option.geographic
                           ? Message("{0} names a column of a geographic input, and --from is not one", option.option)
                           : Message("{0} names a column of a grid input, and --from is not one", option.option));
    }
    (option.column == "lon" || option.column == "lat" ? decimal_named : dms_named) |= option.column != "z";
    csv.names.chosen.emplace_back(option.column, arguments.columns[i]);
  }
  if (decimal_named && dms_named) {
    throw UsageError(Message("--lon, --lat and --lon-d ... --lat-s name the columns of two forms; name those of one"));
  }
  if (point && arguments.encoding) throw UsageError(Message("--encoding is for a file"));
  return csv;
}

unsigned JobsOf(const Arguments& arguments) {
  return arguments.jobs == 0 ? io::AvailableCpus() : arguments.jobs;
}

// The message of a command line CLI11 refuses, in kcoord's words: CLI11's
// own are English only. Its errors name the option first ("--jobs: ...").
std::string ParseErrorMessage(const CLI::App& app, const CLI::ParseError& error) {
  const std::string_view what = error.what();
  // A validator's own message after the option's name.
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) return std::string(what);
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::vector<std::string> unknown = app.remaining();
    std::string names;
    for (const std::string& name : unknown) names += (names.empty() ? "" : " ") + name;
    return messages::PluralMessage("unknown option {0}", "unknown options {0}", unknown.size(), names);
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    for (const CLI::Option* option : app.get_options()) {
      const std::string name = option->get_name();
      if (!what.starts_with(name + ":")) continue;
      if (option->count() > 1) return Message("{0} is given more than once", name);
      return Message("{0} needs a value: {1}", name, option->get_type_name());
    }
  }
  return Message("the command line is not understood: {0}", what);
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
  PrintRunStart(converter, arguments.quiet, stderr);
  if (arguments.explain) {
    std::fputs(converter.info().explanation.c_str(), stdout);
    return Printed(0);
  }
  const bool point = arguments.values.size() >= 2;
  if (point) CheckPointValues(arguments.values);
  const CsvOptions csv = CsvArguments(arguments, converter.info().input_geographic, point);
  if (point) {
    if (arguments.output != "-") throw UsageError(Message("-o is for a file; a single point is printed"));
    if (arguments.dms_text && !arguments.csv) {
      throw UsageError(Message("--dms-text adds the columns lon_dms and lat_dms: for a single point it needs --csv"));
    }
    return Printed(ConvertSinglePoint(converter, arguments.values, csv, arguments.csv, stdout, stderr));
  }
  if (arguments.csv) throw UsageError(Message("--csv is for a single point; a file gives CSV anyway"));
  FileConversion conversion{.converter = &converter,
                            .output = arguments.output,
                            .csv = csv,
                            .max_line = arguments.max_line,
                            .quiet = arguments.quiet};
  if (!arguments.values.empty()) conversion.input = arguments.values.front();
  conversion.jobs = JobsOf(arguments);
  return ConvertFile(conversion, stderr);
}

}  // namespace

int Run(int argc, const char* const* argv) {
  HoldClosedStandardDescriptors();
  messages::FollowTheUsersLanguage(messages::ProgramCatalogueFolder());
  CLI::App app("", "kcoord");
  app.formatter(std::make_shared<HelpLayout>());
  app.option_defaults()->group(Translated("Options"));
  app.set_help_flag("-h,--help", Translated("print this help and exit"));
  Arguments arguments;
  app.add_option("--from", arguments.from, Translated("input system, e.g. bessel:tm-central or epsg:5174"))
      ->type_name("SYSTEM");
  app.add_option("--to", arguments.to, Translated("output system, e.g. wgs84:utm52 or epsg:5186"))
      ->type_name("SYSTEM");
  // Described with the usage forms.
  app.add_option("FILE_OR_POINT", arguments.values)->type_name("");
  app.add_option("-o,--output", arguments.output, Translated("write the CSV to this file instead of standard output"))
      ->type_name("FILE");
  app.add_option("-j,--jobs", arguments.jobs,
                 Translated("converting threads (default: the CPUs this process\n"
                            "may run on, the fewer of its affinity mask's and of\n"
                            "its cgroup v2 CPU quota's)"))
      ->type_name("N")
      ->check(JobCount());
  app.add_option("--max-line", arguments.max_line,
                 Translated("the longest row read (default 64M; K, M, G: times 1024)"))
      ->type_name("BYTES")
      ->transform(PositiveSize());
  // For tests and support: the jobs a run would use, without a run.
  app.add_flag("--print-jobs", arguments.print_jobs, "")->group("");
  app.add_flag("--list", arguments.list,
               Translated("print the systems, their parameters and PROJ\n"
                          "definitions, and the official Korean CRSs"));
  app.add_flag("--explain", arguments.explain,
               Translated("print the steps of the conversion from --from to --to\nand exit"));
  app.add_flag("-q,--quiet", arguments.quiet, Translated("no notes on standard error (warnings and errors still)"));
  app.add_option("--delimiter", arguments.delimiter, Translated("field separator of the CSV: , ; or tab (default ,)"))
      ->type_name("SEP");
  app.add_option("--encoding", arguments.encoding,
                 Translated("text encoding of the CSV: utf-8, utf-16 or cp949 (also\n"
                            "ms949, uhc, x-windows-949, euc-kr); default: found\n"
                            "from the file"))
      ->type_name("NAME");
  app.add_flag("--decimal-comma", arguments.decimal_comma, Translated("write the output numbers with a decimal comma"));
  app.add_flag("--empty-as-zero", arguments.empty_as_zero, Translated("make every empty cell 0, as the window does"));
  app.add_flag("--keep-input", arguments.keep_input, Translated("copy the columns read through as in_x, in_y, ..."));
  app.add_option("--axes", arguments.axes,
                 Translated("what x and y hold, in and out: east-north (default: x\n"
                            "the easting) or survey (x the northing and y the\n"
                            "easting, as Korean survey records write X and Y)"))
      ->type_name("NAME");
  app.add_option("--dms-decimals", arguments.dms_decimals,
                 Translated("decimals of the output seconds, lon_s, lat_s and the\n"
                            "DMS texts (default 5)"))
      ->type_name("N")
      ->check(SecondsDecimals());
  app.add_flag("--dms-text", arguments.dms_text,
               Translated("add the columns lon_dms and lat_dms, each angle as one\n"
                          "text: 127\u00b000'10.40500\"E"));
  app.add_flag("--csv", arguments.csv, Translated("print a single point as the header and the row of a file"));
  for (std::size_t i = 0; i < kColumnOptions.size(); ++i) {
    const ColumnOption& option = kColumnOptions[i];
    app.add_option(std::string(option.option), arguments.columns[i],
                   Message("read the column NAME as {0}", option.column))
        ->type_name("NAME")
        ->group(Translated("Column names"));
  }
  app.set_version_flag("--version", "kcoord " + std::string(kcoord::kVersion),
                       Translated("print the version and exit"));
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help_or_version) {
    return Printed(app.exit(help_or_version));
  } catch (const CLI::ParseError& error) {
    return Stopped(Message("{0} (see --help)", ParseErrorMessage(app, error)));
  }
  try {
    return Dispatch(arguments);
  } catch (const UsageError& error) {
    return Stopped(error.what());
  } catch (const csv::RunError& error) {
    return Stopped(RunStoppedMessage(error));
  } catch (const crs::CrsError& error) {
    return Stopped(error.what());
  } catch (const SystemError& error) {
    return Stopped(error.what());
  } catch (const std::exception& error) {
    return Stopped(Message("internal error: {0}", error.what()));
  }
}

}  // namespace kcoord::cli
