// The coordinate cells of a CSV row read as the numbers of a point.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/coordinate_cell.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/messages/phrase.hpp"

namespace kcoord::batch {

/// How the cells of a file are read, beyond their columns.
struct ReadOptions {
  /// The decimal marks of number cells: a comma as well where it separates
  /// no fields.
  DecimalMarks marks = DecimalMarks::kPoint;
  /// An empty x, y, lon, lat, lon_d or lat_d cell is the window's 0 rather
  /// than missing data that fails the row.
  bool empty_as_zero = false;
};

/// Reads the coordinate cells of a row as the window reads the texts of the
/// input boxes they feed (conversion::ReadTypedPoint), in the order it reads
/// them, so that the first cell named in a failure is the box the window
/// would name. A lon or lat cell may hold degrees, minutes and seconds as
/// one text (ReadDmsText()), read as the three boxes of its angle. Holds the
/// texts of one row, so each thread needs its own reader.
class RowReader {
 public:
  RowReader(const ColumnBinding& binding, bool geographic_input, const ReadOptions& options);

  /// Reads record `record` into `point`; returns false when the row fails,
  /// with its error cell in `error` (left as it is otherwise). A row fails when its field count is not the
  /// header's, when its incoming error cell holds a reason (that reason
  /// again), when a cell that needs a value is empty (`y: empty`), and when
  /// a cell is not a number (`x: "19942O.19" is not a number`).
  bool Read(const csv::CsvRecords& records, std::size_t record, conversion::TypedInput& point,
            messages::Phrase& error);

 private:
  // A bound input column, its slot among the input texts and, for an angle
  // text, the slots of its minutes and seconds and where the texts of its
  // cell are made.
  struct Input {
    const BoundColumn* bound;
    std::size_t slot;
    std::optional<Axis> angle{};
    std::size_t minutes_slot = 0;
    std::size_t seconds_slot = 0;
    std::string point_cell{};  // the cell with its decimal comma made a point
    DmsBoxTexts parts{};       // the parts of an angle text
  };

  // Whether the row fails before its cells are read, and why.
  bool RowFails(const csv::CsvRecords& records, std::size_t record, messages::Phrase& error) const;
  [[gnu::cold]] messages::Phrase FieldCountError(std::size_t fields) const;
  [[gnu::cold]] messages::Phrase ErrorCell(const conversion::ConversionFailure& failure, const csv::CsvRecords& records,
                                      std::size_t record) const;

  const ColumnBinding& binding_;
  const ReadOptions options_;
  const bool geographic_;
  // The inputs in the order they are read.
  std::vector<Input> inputs_;
  // The texts of the row at hand; a box no column feeds keeps an empty
  // text, which reads as the "0" an empty box is given.
  conversion::InputTexts texts_{};
};

}  // namespace kcoord::batch
