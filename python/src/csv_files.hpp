// CSV files through the command line's batch engine.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kcoord::python {

/// A file conversion as kcoord runs it, in the terms of its options.
struct CsvRun {
  std::string source_file;  ///< a path, or "-" for standard input
  std::string target_file;  ///< a path, or "-" for standard output
  std::string source;       ///< the systems, as --from and --to name them
  std::string target;
  std::string delimiter = ",";  ///< as --delimiter: "," ";" "tab"
  std::string encoding;  ///< as --encoding; empty: the file tells, as without it
  bool decimal_comma = false;
  bool empty_as_zero = false;
  bool keep_input = false;
  /// Header names for the coordinate columns, by their usual name ("x",
  /// "Easting"), as --x NAME ...
  std::vector<std::pair<std::string, std::string>> columns;
  unsigned jobs = 0;  ///< converting threads; 0: the CPUs the process may run on
};

/// What the run did and what the command would have printed of it.
struct CsvRunSummary {
  std::uint64_t rows = 0;
  std::uint64_t failed_rows = 0;
  std::vector<std::string> notes;     ///< "kcoord: note: ..." lines, without that
  std::vector<std::string> warnings;  ///< "kcoord: warning: ..." lines, without that
  std::vector<std::string> messages;  ///< the engine's "line 12: ..." lines
};

/// Converts the file as kcoord does, without the GIL but to check for
/// signals after each batch (a KeyboardInterrupt ends the run, leaving no
/// output file). Throws SystemError for a bad system name,
/// std::invalid_argument for a bad option, csv::InputError and
/// csv::OutputError as kcoord fails with them, and py::error_already_set for
/// a signal's exception.
CsvRunSummary ConvertCsv(const CsvRun& run);

}  // namespace kcoord::python
