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
#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::batch {

/// Writes the output row of a record: the copied cells, then the texts of
/// the result (and its DMS texts, ColumnBinding::dms_text) and an empty
/// error cell, or empty result cells and the error. Every row has the
/// binding's output_fields(), whatever the record's own field count.
class RowWriter {
 public:
  /// `dialect`: the separator and line end of the rows; `decimal_comma`:
  /// numbers with a decimal comma; `seconds_decimals`: those of the seconds.
  RowWriter(const ColumnBinding& binding, const csv::CsvDialect& dialect, bool decimal_comma,
            int seconds_decimals = numtext::kSecondsDecimals);

  /// The texts of the output columns for `output` as a row holds them (x
  /// and y as the binding's axes say), "." as the decimal separator. Throws
  /// geodesy::ArithmeticFault for an infinity or a NaN.
  conversion::OutputTexts Texts(const conversion::OutputPoint& output) const;

  /// The row of record `record` that converted to `output`. Throws
  /// geodesy::ArithmeticFault for an infinity or a NaN, before anything is
  /// appended.
  void WriteConverted(const csv::CsvRecords& records, std::size_t record, const conversion::OutputPoint& output,
                      csv::TextBuffer& out);
  /// The row of record `record` that failed with `error`.
  void WriteFailed(const csv::CsvRecords& records, std::size_t record, const std::string& error,
                   csv::TextBuffer& out) const;

 private:
  // `output` with the axes of the binding: itself, or its grid swapped into
  // `swapped`.
  const conversion::OutputPoint& Shown(const conversion::OutputPoint& output, conversion::OutputPoint& swapped) const;
  // An output row up to its output cells: the copied cells.
  csv::CsvCursor BeginRow(const csv::CsvRecords& records, std::size_t record, csv::TextBuffer& out) const;

  const ColumnBinding& binding_;
  const csv::CsvDialect dialect_;
  const bool decimal_comma_;
  const int seconds_decimals_;
  // The window's texts alone, written where they stay in the row.
  const bool window_texts_;
  const std::size_t output_fields_;  // the binding's, held for the loop over rows
};

}  // namespace kcoord::batch
