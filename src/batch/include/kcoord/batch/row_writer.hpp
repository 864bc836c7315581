// The output rows of a CSV file.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/conversion/columns.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/csv/csv_dialect.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/csv/csv_writer.hpp"
#include "kcoord/csv/text_buffer.hpp"

namespace kcoord::batch {

/// Writes the output row of a record: the copied cells, then the output
/// texts and an empty error cell, or empty output cells and the error.
/// Every row has the binding's output_fields(), whatever the record's own
/// field count.
class RowWriter {
 public:
  /// `dialect`: the separator and line end of the rows; `decimal_comma`:
  /// numbers with a decimal comma.
  RowWriter(const ColumnBinding& binding, const csv::CsvDialect& dialect, bool decimal_comma);

  /// The row of record `record` that converted to `output`. Throws
  /// geodesy::ArithmeticFault for an infinity or a NaN, before anything is
  /// appended.
  void WriteConverted(const csv::CsvRecords& records, std::size_t record, const conversion::OutputPoint& output,
                      csv::TextBuffer& out);
  /// The row of record `record` that failed with `error`.
  void WriteFailed(const csv::CsvRecords& records, std::size_t record, const std::string& error,
                   csv::TextBuffer& out) const;

 private:
  // An output row up to its output cells: the copied cells.
  csv::CsvCursor BeginRow(const csv::CsvRecords& records, std::size_t record, csv::TextBuffer& out) const;

  const ColumnBinding& binding_;
  const csv::CsvDialect dialect_;
  const bool decimal_comma_;
  const std::size_t output_fields_;  // the binding's, held for the loop over rows
};

}  // namespace kcoord::batch
