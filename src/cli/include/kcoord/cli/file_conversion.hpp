// Converting a CSV file of points.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "kcoord/batch/batch.hpp"
#include "kcoord/batch/column_binding.hpp"
#include "kcoord/csv/csv_dialect.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/batch/row_converter.hpp"
#include "kcoord/csv/text_encoding.hpp"
#include "kcoord/kcoord.hpp"

namespace kcoord::cli {

/// The options of the CSV that is read and written, a file's or a single
/// point's with --csv.
struct CsvOptions {
  char separator = ',';  ///< one of csv::kFieldSeparators
  csv::EncodingChoice encoding = csv::EncodingChoice::kFromFile;
  bool decimal_comma = false;  ///< output numbers with a decimal comma
  bool empty_as_zero = false;
  bool keep_input = false;
  batch::ColumnNames names;
  int seconds_decimals = numtext::kSecondsDecimals;
  bool dms_text = false;  ///< the lon_dms and lat_dms columns
  batch::Axes axes = batch::Axes::kEastingFirst;

  batch::BindingOptions Binding() const { return {names, keep_input, separator, dms_text, axes}; }
  /// The row options for an input of `dialect`: its line end and byte order
  /// mark kept, a decimal comma read where the comma separates no fields.
  batch::RowOptions Rows(const csv::CsvDialect& dialect) const {
    return {dialect, separator == ',' ? batch::DecimalMarks::kPoint : batch::DecimalMarks::kPointOrComma,
            decimal_comma, empty_as_zero, seconds_decimals};
  }
};

struct FileConversion {
  Converter* converter = nullptr;  ///< the conversion, copied for each converting thread
  std::string input = "-";   ///< a path, or "-" for standard input
  std::string output = "-";  ///< a path, or "-" for standard output
  unsigned jobs = 1;         ///< converting threads
  CsvOptions csv;
  std::uint64_t max_line = csv::CsvReader::kDefaultMaxRecordBytes;  ///< the longest row read, in bytes
  bool quiet = false;  ///< no notes
};

/// Converts the CSV input row by row into the CSV output. Engine messages,
/// a count of failed rows, one warning line for the rows outside the area
/// (ConversionInfo::outside_area), one for the rows beyond the belt
/// (ConversionInfo::outside_belt) and the progress bar go to `messages`. Returns 0
/// when every row converted, 1 when some failed (all rows are written);
/// throws csv::InputError or csv::OutputError when the input cannot be
/// read or the output not written, leaving no output file. An input that
/// may wait (a pipe, a terminal) has each row written as soon as it is
/// converted. Handles SIGINT, SIGTERM and SIGHUP from then on
/// (io::RemoveFilesOnTerminationSignals).
int ConvertFile(const FileConversion& conversion, std::FILE* messages);

/// What the conversion of a file did.
struct FileSummary {
  std::uint64_t rows = 0;  ///< the rows after the header
  std::uint64_t failed_rows = 0;
  std::string failed_lines;  ///< the first failed rows' lines: "line 3", "lines 3, 7, ..."
  /// The notes on the input, as ConvertFile() prints them after "kcoord:
  /// note: " (a header read as CP949); none with FileConversion::quiet.
  std::vector<std::string> notes;
  /// The warnings, as ConvertFile() prints them after "kcoord: warning: ":
  /// on the rows outside the area ("2 of 9 rows lie far outside ...: lines
  /// 3, 7"), and on those outside their belt.
  std::vector<std::string> warnings;
};

/// Receives each converted batch on the calling thread before its rows are
/// written: its engine messages are `batch.messages`. An exception thrown
/// here ends the run as a failed write does.
using ConvertedBatchHandler = std::function<void(const batch::Batch&)>;

/// ConvertFile() for a library's caller, which tells the user itself:
/// prints nothing and handles no signal. Hands every batch to `converted`
/// and returns what the run did; throws as ConvertFile() does.
FileSummary ConvertFileQuietly(const FileConversion& conversion, const ConvertedBatchHandler& converted);

}  // namespace kcoord::cli
