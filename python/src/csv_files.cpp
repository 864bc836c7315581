/*
 * Runs one CSV conversion through the batch engine and gathers its counts, notes, warnings and
 * messages into a summary. The options are translated while the GIL is still held; then it is
 * released and the converter is built. Only after that can the column names be checked, since the
 * check depends on whether the source system is geographic. A callback collects each batch's
 * messages and looks for signals, and a signal's exception leaves the engine as a C++ exception
 * before it becomes a Python one.
 */
#include "csv_files.hpp"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <span>
#include <stdexcept>

#include "kcoord/cli/file_conversion.hpp"
#include "kcoord/conversion/columns.hpp"
#include "kcoord/csv/csv_dialect.hpp"
#include "kcoord/csv/text_encoding.hpp"
#include "kcoord/io/available_cpus.hpp"
#include "kcoord/kcoord.hpp"

namespace kcoord::python {
namespace {

namespace py = pybind11;

// A signal's Python exception, waiting in the interpreter to be raised
// once the run has stopped.
struct Interrupted {};

// The header names given for the columns of an input of `geographic_input`.
void CheckColumnNames(const std::vector<std::pair<std::string, std::string>>& columns, bool geographic_input) {
  bool decimal = false;
  bool dms = false;
  for (const auto& column : columns) {
    const std::string& usual = column.first;
    // Height fits grid and geographic inputs alike, so it takes no part in the checks of form
    // below.
    if (usual == conversion::kHeightColumn.name) continue;
    const auto among = [&usual](std::span<const conversion::BoxColumn> form) {
      return std::any_of(form.begin(), form.end(),
                         [&usual](const conversion::BoxColumn& box) { return box.name == usual; });
    };
    const bool grid = among(conversion::kGridColumns);
    const bool in_decimal = among(conversion::kDecimalDegreeColumns);
    const bool in_dms = among(conversion::kDmsColumns);
    if (!grid && !in_decimal && !in_dms) {
      throw std::invalid_argument("columns: \"" + usual +
                                  "\" is no coordinate column (x, y, z, lon, lat, lon_d ... lat_s)");
    }
    // A name that is not a grid column is a geographic one by now, so equal flags mean a mismatch:
    // "x" (true) with a geographic input (true), or "lon" (false) with a grid input (false).
    if (grid == geographic_input) {
      throw std::invalid_argument("columns: \"" + usual + "\" is a column of a " + (grid ? "grid" : "geographic") +
                                  " input, and the source system is not one");
    }
    // Gathered over the whole list, because "lon" beside "lat_s" passes each check above and
    // clashes only as a pair.
    decimal |= in_decimal;
    dms |= in_dms;
  }
  if (decimal && dms) {
    throw std::invalid_argument("columns names lon and lat and lon_d ... lat_s, the columns of two forms: "
                                "name those of one");
  }
}

cli::CsvOptions CsvOptionsOf(const CsvRun& run) {
  cli::CsvOptions csv;
  const auto separator = csv::SeparatorNamed(run.delimiter);
  if (!separator) throw std::invalid_argument("delimiter takes \",\", \";\" or \"tab\", not \"" + run.delimiter + "\"");
  csv.separator = *separator;
  if (!run.encoding.empty()) {
    const auto encoding = csv::EncodingNamed(run.encoding);
    if (!encoding) {
      throw std::invalid_argument("encoding takes \"utf-8\", \"utf-16\", \"cp949\" or \"euc-kr\", not \"" +
                                  run.encoding + "\"");
    }
    csv.encoding = *encoding;
  }
  if (run.decimal_comma && csv.separator == ',') {
    throw std::invalid_argument("decimal_comma needs the delimiter \";\" or \"tab\": the comma separates the fields");
  }
  csv.decimal_comma = run.decimal_comma;
  csv.empty_as_zero = run.empty_as_zero;
  csv.keep_input = run.keep_input;
  csv.names.chosen = run.columns;
  return csv;
}

}  // namespace

CsvRunSummary ConvertCsv(const CsvRun& run) {
  cli::FileConversion conversion{.input = run.source_file, .output = run.target_file, .csv = CsvOptionsOf(run)};
  conversion.jobs = run.jobs == 0 ? io::AvailableCpus() : run.jobs;
  CsvRunSummary summary;
  // Until the return, Python objects and calls need the GIL taken back first. The destructor also
  // takes it back when an exception passes through.
  const py::gil_scoped_release release;
  Converter converter(run.source, run.target);
  CheckColumnNames(run.columns, converter.info().input_geographic);
  conversion.converter = &converter;
  summary.notes = converter.info().notes;
  summary.warnings = converter.info().warnings;
  const auto take = [&summary](const batch::Batch& converted) {
    for (const batch::EngineMessage& message : converted.messages) {
      summary.messages.push_back("line " + std::to_string(message.line) + ": " + message.text);
    }
    const py::gil_scoped_acquire acquire;
    // The handler's exception stays set in the interpreter, so Interrupted carries nothing.
    if (PyErr_CheckSignals() != 0) throw Interrupted{};
  };
  try {
    const cli::FileSummary file = cli::ConvertFileQuietly(conversion, take);
    summary.rows = file.rows;
    summary.failed_rows = file.failed_rows;
    // Appended, as the converter's own warnings and notes are already there and come first.
    summary.warnings.insert(summary.warnings.end(), file.warnings.begin(), file.warnings.end());
    summary.notes.insert(summary.notes.end(), file.notes.begin(), file.notes.end());
  } catch (const Interrupted&) {
    // error_already_set fetches the pending exception from the interpreter, which needs the GIL.
    const py::gil_scoped_acquire acquire;
    throw py::error_already_set();
  }
  return summary;
}

}  // namespace kcoord::python
