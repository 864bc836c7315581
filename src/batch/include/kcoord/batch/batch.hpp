// A run of consecutive rows, the unit of work of a conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/batch/row_converter.hpp"
#include "kcoord/csv/text_buffer.hpp"

namespace kcoord::batch {

/// Consecutive input rows and, once converted, their output text, failures
/// and engine messages. Batches are reused, so their buffers stop growing.
struct Batch {
  /// Enough rows that handing a batch between threads costs little (a few
  /// microseconds against a third of a millisecond of converting), few
  /// enough that a batch stays in the cache, that the eight of each job hold
  /// little memory, and that they cover a converter preempted for a few
  /// milliseconds.
  static constexpr std::size_t kMaxRows = 512;
  /// Fewer rows when they are long: about this much of the input.
  static constexpr std::size_t kMaxInputBytes = 1 << 20;

  csv::CsvRecords records;
  std::uint64_t input_bytes = 0;  ///< input bytes read when the batch was filled
  csv::TextBuffer output;
  std::vector<EngineMessage> messages;
  std::uint64_t failed_rows = 0;
  /// The lines of the rows that failed, or converted outside the area or
  /// beyond the belt.
  RowLines lines;
};

/// Refills `batch` with the next rows of `reader`; false when none are left.
bool FillBatch(csv::CsvReader& reader, Batch& batch);

/// FillBatch() in two halves, for a reader that threads take in turn. The
/// first, while holding the reader: takes the rows FillBatch() would take
/// into `rows` unparsed, which is quicker, and notes the input read in
/// `batch`; false when none are left.
bool TakeBatchRows(csv::CsvReader& reader, csv::RawRecords& rows, Batch& batch);
/// The second, on any thread: refills `batch` with `rows`.
void ParseBatchRows(const csv::RawRecords& rows, Batch& batch);

/// Converts every row of `batch` into its output text.
void ConvertBatch(RowConverter& converter, Batch& batch);

}  // namespace kcoord::batch
