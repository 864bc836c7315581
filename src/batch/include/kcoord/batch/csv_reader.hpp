// Streaming reader of RFC 4180 CSV.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kcoord/batch/batch_error.hpp"
#include "kcoord/batch/csv_dialect.hpp"
#include "kcoord/batch/csv_records.hpp"

namespace batch {

/// A row longer than the reader's limit: an InputError of its own, so that
/// the command can say how to raise the limit.
class RowTooLongError : public InputError {
 public:
  using InputError::InputError;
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

  /// What RowTooLongError says after "line N: ", e.g. "the row is longer
  /// than 64 MiB".
  static std::string TooLongProblem(std::uint64_t max_record_bytes);

  /// Makes ReadRecords() return the records it holds rather than wait for
  /// input: when `input_ready` says a read would wait and the buffer holds
  /// no whole record more. For a pipe or a terminal, whose rows are
  /// answered as they come.
  void ReturnBeforeWaiting(ReadyFunction input_ready) { input_ready_ = std::move(input_ready); }

  /// Appends the next record to `records`; false at the end of the input.
  bool ReadRecord(CsvRecords& records);

  /// Appends records to `records` until it holds `max_records` or at least
  /// `max_text_bytes` bytes of text, or the input ends; false when it ended.
  /// The same records as ReadRecord() one at a time, taken faster.
  bool ReadRecords(CsvRecords& records, std::size_t max_records, std::size_t max_text_bytes);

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

  bool Refill();
  // The absolute position in the input of position `at` of the buffer.
  std::uint64_t InputOffset(std::size_t at) const { return buffer_start_ + at; }
  // Throws RowTooLongError when the open record, from its start up to the
  // input offset `end`, holds more than the limit's bytes.
  void CheckRecordLength(std::uint64_t end) const;
  [[noreturn]] void RowTooLong(std::uint64_t line) const;
  WholeLine TakeWholeLine(CsvRecords& records);
  // TakeWholeLine() for a separator the scan for bytes below '-' finds or
  // one it must look for besides.
  template <bool kSeparatorAboveDash>
  WholeLine TakeWholeLineFinding(CsvRecords& records);
  // The rest of TakeWholeLine() once the line's end is found: the line from
  // `begin` to the CR or LF at `line_end`, its fields ended before the
  // separators already.
  [[gnu::always_inline]] inline WholeLine TakeLine(CsvRecords& records, const char* begin, const char* line_end);
  bool FinishAtEnd(CsvRecords& records);
  void OpenRecordIfNeeded(CsvRecords& records);
  void EndRecord(CsvRecords& records);
  // Takes the line end (CR, LF or CRLF) at the position, outside quotes:
  // true when it ended a record, false for an empty line.
  bool TakeLineEnd(CsvRecords& records);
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
};

}  // namespace batch
