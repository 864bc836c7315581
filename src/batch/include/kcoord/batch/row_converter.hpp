// CSV rows through a conversion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/row_reader.hpp"
#include "kcoord/batch/row_writer.hpp"
#include "kcoord/csv/csv_dialect.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/csv/text_buffer.hpp"
#include "kcoord/kcoord.hpp"
#include "kcoord/messages/phrase.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::batch {

/// A message of the engine about one row; the row keeps its result.
struct EngineMessage {
  std::uint64_t line;
  std::string text;

  friend bool operator==(const EngineMessage&, const EngineMessage&) = default;
};

/// The lines of the rows of a batch that a run tells about, each list in
/// line order.
struct RowLines {
  std::vector<std::uint64_t> failed;
  /// Converted, but outside the conversion's area (ConversionInfo::outside_area).
  std::vector<std::uint64_t> outside_area;
  /// Converted inside it, but beyond the input's belt (ConversionInfo::outside_belt).
  std::vector<std::uint64_t> outside_belt;
  /// Of those, the rows whose x and y swapped lie within it.
  std::vector<std::uint64_t> swapped_within_belt;

  void Clear();
  friend bool operator==(const RowLines&, const RowLines&) = default;
};

/// How the rows of a file are read and written, beyond their columns.
struct RowOptions {
  csv::CsvDialect dialect;  ///< the separator and line end of the output rows
  /// The decimal marks of number cells: a comma as well where it separates
  /// no fields.
  DecimalMarks input_marks = DecimalMarks::kPoint;
  bool decimal_comma = false;  ///< output numbers with a decimal comma
  /// An empty x, y, lon, lat, lon_d or lat_d cell is the window's 0 rather
  /// than missing data that fails the row.
  bool empty_as_zero = false;
  /// The decimals of the output seconds, lon_s, lat_s and the DMS texts (0
  /// to numtext::kMostSecondsDecimals).
  int seconds_decimals = numtext::kSecondsDecimals;
};

/// Converts the rows of one input file: each row's cells read as the
/// numbers of a point (RowReader), the points of a batch converted at once
/// (kcoord::Converter: the calculator's systems, or PROJ's step run once a
/// batch), and each row written (RowWriter), as cmdtrans_Click() on a fresh
/// panel would give it. A row fails with its reader's error, or with its
/// point's failure (among them a result that is no position on the earth).
/// Holds its own copy of the converter and the texts of its rows, so each
/// thread needs its own row converter.
class RowConverter {
 public:
  RowConverter(const ColumnBinding& binding, const Converter& converter, const RowOptions& options = {});

  /// The output rows of every record of `records`, appended to `out`, the
  /// engine's messages about them to `messages` in line order, and the lines
  /// of the rows that failed, or converted outside the area or beyond the
  /// belt, to `lines`.
  /// Returns the number of failed rows.
  std::uint64_t ConvertRecords(const csv::CsvRecords& records, csv::TextBuffer& out,
                               std::vector<EngineMessage>& messages, RowLines& lines);

  /// After ConvertRecords(): why record `record` failed, its error cell
  /// in English, empty when it converted, and its outcome.
  const messages::Phrase& error(std::size_t record) const { return errors_[record]; }
  const Outcome& outcome(std::size_t record) const { return outcomes_[point_of_[record]]; }
  /// The texts of record `record`'s result as its row holds them ("." as
  /// the decimal separator); all empty for a failed record.
  OutputTexts Texts(std::size_t record) const;

  const Converter& converter() const { return converter_; }

 private:
  class LineMessages;

  Converter converter_;
  RowReader reader_;
  RowWriter writer_;
  // Of the records of a batch: their errors, the points of those that read,
  // and each record's point.
  std::vector<messages::Phrase> errors_;
  std::vector<Point> points_;
  std::vector<Outcome> outcomes_;
  std::vector<std::size_t> point_of_;
  std::vector<std::size_t> record_of_;
};

}  // namespace kcoord::batch
