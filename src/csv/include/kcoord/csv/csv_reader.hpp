// Streaming reader of RFC 4180 CSV.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/csv/csv_dialect.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/csv/text_buffer.hpp"

namespace kcoord::csv {

/// A row longer than the reader's limit: an InputError of its own, so that
/// the command can say how to raise the limit.
class RowTooLongError : public InputError {
 public:
  using InputError::InputError;
};

/// Whole records as the input holds them, cut out of it by
/// CsvReader::TakeRecords() and read by CsvReader::ParseRecords(): so that
/// the reader of a shared input passes rows under a lock and each thread
/// parses its own.
struct RawRecords {
  TextBuffer bytes;              ///< from a line's start to a record's end (and its line end)
  std::uint64_t first_line = 1;  ///< the line of the first byte, counted from 1
  std::size_t records = 0;       ///< how many records the bytes hold
  char separator = ',';
  /// The bytes follow a CR that ended a line: an LF first is part of that
  /// line end.
  bool after_carriage_return = false;
};

/// Reads CSV records one at a time from a byte stream, holding only one
/// buffer of input and one row. Fields are separated by commas, or by the
/// separator given. Accepts quoted fields with separators, doubled quotes
/// and line breaks inside, LF, CRLF or lone CR line ends (the last what
/// "CSV (Macintosh)" writes), a missing line end at the end, and a UTF-8
/// byte order mark at the start (dropped, and told by dialect()). A quote
/// inside an unquoted field is kept as text (5'30" is read as written).
/// Empty lines are skipped: they hold no point. Throws InputError naming the
/// line for a quoted field that is never closed or text after a closing
/// quote, RowTooLongError for a row of more than the limit's bytes (so that
/// a line that never ends, as /dev/zero gives, cannot fill the memory), the
/// first of these in the input, and whatever the read function throws.
class CsvReader {
 public:
  /// Fills the span with the next input bytes and returns how many; 0 at the
  /// end of the input.
  using ReadFunction = std::function<std::size_t(std::span<char>)>;
  /// True when the input holds bytes that a read would return at once.
  using ReadyFunction = std::function<bool()>;

  static constexpr std::size_t kDefaultBufferSize = 1 << 16;
  /// The bytes a row may hold, its line end not counted.
  static constexpr std::uint64_t kDefaultMaxRecordBytes = std::uint64_t{64} << 20;

  /// `buffer_size` is raised to 3, the length of a byte order mark;
  /// `separator` is one of kFieldSeparators; `max_record_bytes` is raised
  /// to 1.
  explicit CsvReader(ReadFunction read, std::size_t buffer_size = kDefaultBufferSize, char separator = ',',
                     std::uint64_t max_record_bytes = kDefaultMaxRecordBytes);
  // Not copied: it reads through a pointer into its own buffer.
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  /// What RowTooLongError says after "line N: ", e.g. "the row is longer
  /// than 64 MiB".
  static std::string TooLongProblem(std::uint64_t max_record_bytes);

  /// Makes ReadRecords() and TakeRecords() return the records they hold
  /// rather than wait for input: when `input_ready` says a read would wait
  /// and the buffer holds no whole record more. For a pipe or a terminal,
  /// whose rows are answered as they come.
  void ReturnBeforeWaiting(ReadyFunction input_ready) { input_ready_ = std::move(input_ready); }

  /// Appends the next record to `records`; false at the end of the input.
  bool ReadRecord(CsvRecords& records);

  /// Appends records to `records` until it holds `max_records`, or the
  /// records appended span at least `max_input_bytes` bytes of input, or
  /// the input ends; false when it ended. The same records as ReadRecord()
  /// one at a time, taken faster.
  bool ReadRecords(CsvRecords& records, std::size_t max_records, std::size_t max_input_bytes);

  /// Passes the records that ReadRecords() would append, with the same
  /// limits, throwing what it would throw, and keeps them in `raw` as the
  /// input holds them, for ParseRecords(); false when the input ended.
  /// Faster than ReadRecords(): it finds where records end and copies their
  /// bytes, no more, so that the threads that take the reader in turn hold
  /// it for less (batch.cpp's TakeBatchRows(); one job reads records
  /// directly). Against ReadRecords() under the reader's lock:
  /// Gain (bench/kcoord_tricks.py, KCOORD_PLAIN_TAKE_AND_PARSE): grid 4 jobs 0.4 %; at 15 jobs on 15
  /// cores 5 to 11 % (interleaved runs of an independent check), which 4 CPUs cannot show.
  bool TakeRecords(RawRecords& raw, std::size_t max_records, std::size_t max_input_bytes);

  /// Appends the records of `raw` to `records`: the records, fields and
  /// lines ReadRecords() would have appended instead of TakeRecords().
  /// Reads nothing shared: for any thread.
  static void ParseRecords(const RawRecords& raw, CsvRecords& records);

  /// Input bytes taken so far.
  std::uint64_t bytes_read() const { return bytes_read_; }

  /// The separator, and as far as read: whether the input began with a
  /// byte order mark and whether its first line ended in CR LF (a lone CR
  /// is written as LF).
  CsvDialect dialect() const { return dialect_; }

 private:
  enum class State {
    kFieldStart,      // before the first character of a field
    kUnquoted,        // inside a field that did not start with a quote
    kQuoted,          // inside a quoted field
    kQuoteInQuoted,   // a quote inside a quoted field: doubled, or the end
    // After a CR at the end of the last buffer, outside quotes (it ended the
    // line) or inside them: an LF here is part of that line end.
    kCarriageReturn,
    kQuotedCarriageReturn,
  };

  // What TakeWholeLine() did with the line at the position.
  enum class WholeLine {
    kTakenRecord,      // appended it as a record
    kSkippedEmpty,     // passed it: an empty line
    kLeftForByteScan,  // took nothing: the line holds a quote or runs past
                       // the buffer, for the scan byte by byte of ReadRecord()
  };

  // What the scan of TakeRecords() keeps of the records it passes.
  struct RecordCount;

  // The reader of RawRecords for ParseRecords(): its whole input is in
  // memory, already checked.
  explicit CsvReader(const RawRecords& raw);

  // ReadRecords() and ReadRecord() into CsvRecords, or into a RecordCount
  // for the scan of TakeRecords(): one state machine for both, so that the
  // scan ends records, counts lines and finds faults exactly where the
  // parse does.
  template <typename Records>
  bool ReadRecordsInto(Records& records, std::size_t max_records, std::size_t max_input_bytes);
  template <typename Records>
  bool ReadRecordInto(Records& records);
  bool Refill();
  // The absolute position in the input of position `at` of the buffer.
  std::uint64_t InputOffset(std::size_t at) const { return buffer_start_ + at; }
  // Throws RowTooLongError when the open record, from its start up to the
  // input offset `end`, holds more than the limit's bytes.
  void CheckRecordLength(std::uint64_t end) const;
  [[noreturn]] void RowTooLong(std::uint64_t line) const;
  WholeLine TakeWholeLine(CsvRecords& records);
  // The scan's TakeWholeLine(): passes the lines that it would take or
  // skip, one after the other while the limits of ReadRecordsInto() let
  // it, counted from the input offset `start`; what it did with the last.
  WholeLine PassWholeLines(RecordCount& records, std::size_t max_records, std::uint64_t start,
                           std::size_t max_input_bytes);
  // The position in the buffer of the first `byte` from the position on, or
  // end_ when none: the scan's, looked for again only once passed.
  std::size_t NextInBuffer(char byte, std::size_t& found);
  // TakeWholeLine() for a separator the scan for bytes below '-' finds or
  // one it must look for besides.
  template <bool kSeparatorAboveDash>
  WholeLine TakeWholeLineFinding(CsvRecords& records);
  // The rest of TakeWholeLine() once the line's end is found: the line from
  // `begin` to the CR or LF at `line_end`, its fields ended before the
  // separators already.
  inline WholeLine TakeLine(CsvRecords& records, const char* begin, const char* line_end);
  template <typename Records>
  bool FinishAtEnd(Records& records);
  template <typename Records>
  void OpenRecordIfNeeded(Records& records);
  template <typename Records>
  void EndRecord(Records& records);
  // Takes the line end (CR, LF or CRLF) at the position, outside quotes:
  // true when it ended a record, false for an empty line.
  template <typename Records>
  bool TakeLineEnd(Records& records);
  // Passes the line end at the position and counts the line. A CR that ends
  // the buffer leaves the reader in `after_last_carriage_return`, for the
  // LF that may come first in the next.
  void PassLineEnd(State after_last_carriage_return);
  // The rest of PassLineEnd() after a CR: the LF of a CRLF. Outside quotes
  // (kCarriageReturn) the line end is noted for dialect().
  void PassLineFeedAfterCarriageReturn(State after_last_carriage_return);
  // Keeps the first line end for dialect().
  void NoteLineEnd(bool crlf) {
    if (line_end_seen_) return;
    line_end_seen_ = true;
    dialect_.crlf = crlf;
  }
  // Whether the buffer from the position holds a whole record; "no" when
  // unsure (a quote in an unquoted field), which only ends a batch early.
  bool HoldsWholeRecord() const;

  ReadFunction read_;
  ReadyFunction input_ready_;
  // buffer_size_ bytes of input, then a few that are never read into, so
  // that a word may be loaded at any position before end_.
  std::size_t buffer_size_;
  std::vector<char> buffer_;
  // The input read: buffer_, or the bytes of RawRecords.
  const char* data_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool started_ = false;
  bool at_end_ = false;
  std::uint64_t bytes_read_ = 0;
  std::uint64_t buffer_start_ = 0;  ///< the input offset of buffer_[0]
  std::uint64_t max_record_bytes_;
  CsvDialect dialect_;
  bool line_end_seen_ = false;
  // A separator above '-' (';') is not among the bytes the word scan finds.
  bool separator_above_dash_;

  State state_ = State::kFieldStart;
  bool record_open_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t quote_line_ = 0;
  std::uint64_t record_start_ = 0;  ///< the input offset of the open record
  std::uint64_t record_line_ = 0;

  // While TakeRecords() runs: where its bytes go, and the first byte of the
  // buffer not yet copied there.
  TextBuffer* raw_ = nullptr;
  std::size_t copy_from_ = 0;
  // NextInBuffer()'s finds; kNotLookedFor after a refill.
  static constexpr std::size_t kNotLookedFor = SIZE_MAX;
  std::size_t next_quote_ = kNotLookedFor;
  std::size_t next_carriage_return_ = kNotLookedFor;
};

}  // namespace kcoord::csv
