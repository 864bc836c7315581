// The conversion of a CSV input into a CSV output, whatever holds them: the
// files of the command, or the bytes a web page hands over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kcoord/cli/file_conversion.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/csv/run_error.hpp"

namespace kcoord::cli {

/// Where the CSV is read from.
struct CsvInput {
  std::string name;  ///< as messages name it: the file's name, or "standard input"
  /// Reads up to `buffer.size()` bytes, 0 at the end; throws csv::InputError.
  csv::CsvReader::ReadFunction read;
  std::optional<std::uint64_t> size;  ///< the bytes to read, when known, for the progress bar
  /// For an input that may wait for a writer (a pipe, a terminal): whether
  /// a read would return at once. Empty for one that never waits.
  csv::CsvReader::ReadyFunction read_is_ready;
};

/// Where the CSV is written to.
struct CsvOutput {
  std::function<void(std::string_view)> write;  ///< throws csv::OutputError
  std::function<void()> commit;  ///< after the last row; throws csv::OutputError
};

/// As the command begins a run of `converter`: its notes, unless `quiet`,
/// and its warnings, a line each on `messages`.
void PrintRunStart(const Converter& converter, bool quiet, std::FILE* messages);

/// The message the command ends with when `error` stops a run.
std::string RunStoppedMessage(const csv::RunError& error);

/// ConvertFile() on an opened input and output: the rows of `input`
/// converted into `output`, the messages and the progress bar to
/// `messages`, the same return and errors (an error of the input names it).
int ConvertInput(const FileConversion& conversion, const CsvInput& input, const CsvOutput& output,
                 std::FILE* messages);

/// ConvertFileQuietly() on an opened input and output, with the progress
/// bar on `progress_stream` unless it is null.
FileSummary ConvertInputQuietly(const FileConversion& conversion, const CsvInput& input, const CsvOutput& output,
                                std::FILE* progress_stream, const ConvertedBatchHandler& converted_batch);

}  // namespace kcoord::cli
