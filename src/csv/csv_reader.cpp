#include "kcoord/csv/csv_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/csv/byte_words.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::csv {
namespace {

// Whether `c` is text of the field it is in, quoted or not, rather than a
// quote, the end of the field or a line end (inside quotes, text that
// counts a line).
bool IsFieldText(char c, bool quoted, char separator) {
  return c != '"' && c != '\n' && c != '\r' && (quoted || c != separator);
}

using Word = std::uint64_t;
constexpr std::size_t kWordSize = sizeof(Word);

[[noreturn]] void Malformed(std::uint64_t line, const char* problem) {
  throw InputError(messages::Message("line {0}: {1}", line, messages::Translated(problem)));
}

// "64 MiB", "1 KiB", "20 bytes": a limit as it was most likely given.
std::string SizeText(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  const char* unit = nullptr;
  for (const char* larger : kUnits) {
    if (bytes == 0 || bytes % 1024 != 0) break;
    bytes /= 1024;
    unit = larger;
  }
  if (unit) return std::to_string(bytes) + " " + unit;
  return messages::PluralMessage("{0} byte", "{0} bytes", bytes, bytes);
}

}  // namespace

struct CsvReader::RecordCount {
  std::size_t count = 0;

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  void OpenRecord(std::uint64_t /*line*/) { ++count; }
  void Append(char /*c*/) {}
  void Append(std::string_view /*text*/) {}
  void EndField() {}
};

CsvReader::CsvReader(ReadFunction read, std::size_t buffer_size, char separator, std::uint64_t max_record_bytes)
    : read_(std::move(read)),
      buffer_size_(std::max(buffer_size, kByteOrderMark.size())),
      buffer_(buffer_size_ + kWordSize),
      data_(buffer_.data()),
      max_record_bytes_(std::max<std::uint64_t>(max_record_bytes, 1)),
      separator_above_dash_(static_cast<unsigned char>(separator) > byte_words::kDash) {
  dialect_.separator = separator;
}

// Its bytes end in kWordSize spare ones (TakeRecords() clears them), as the
// buffer does, and whatever they hold TakeRecords() has checked: no limit.
CsvReader::CsvReader(const RawRecords& raw)
    : buffer_size_(0),
      data_(raw.bytes.data()),
      end_(raw.bytes.size()),
      started_(true),
      at_end_(true),
      bytes_read_(raw.bytes.size()),
      max_record_bytes_(std::numeric_limits<std::uint64_t>::max()),
      separator_above_dash_(static_cast<unsigned char>(raw.separator) > byte_words::kDash),
      state_(raw.after_carriage_return ? State::kCarriageReturn : State::kFieldStart),
      line_(raw.first_line) {
  dialect_.separator = raw.separator;
}

std::string CsvReader::TooLongProblem(std::uint64_t max_record_bytes) {
  return messages::Message("the row is longer than {0}", SizeText(max_record_bytes));
}

void CsvReader::RowTooLong(std::uint64_t line) const {
  throw RowTooLongError(messages::Message("line {0}: {1}", line, TooLongProblem(max_record_bytes_)));
}

void CsvReader::CheckRecordLength(std::uint64_t end) const {
  if (record_open_ && end - record_start_ > max_record_bytes_) RowTooLong(record_line_);
}

bool CsvReader::Refill() {
  // Before waiting for more of a row that is already too long.
  CheckRecordLength(bytes_read_);
  if (raw_ != nullptr) {
    raw_->Append(std::string_view(data_ + copy_from_, end_ - copy_from_));
    copy_from_ = end_;  // also when the input has ended
  }
  next_quote_ = kNotLookedFor;
  next_carriage_return_ = kNotLookedFor;
  // Loops only when the first fill held nothing but a byte order mark.
  while (!at_end_) {
    buffer_start_ = bytes_read_;
    position_ = 0;
    end_ = 0;
    // The first fill takes enough bytes to recognise a byte order mark.
    const std::size_t wanted = started_ ? 1 : kByteOrderMark.size();
    while (end_ < wanted) {
      const std::size_t got = read_(std::span<char>(buffer_.data() + end_, buffer_size_ - end_));
      if (got == 0) {
        at_end_ = true;
        break;
      }
      end_ += got;
    }
    bytes_read_ += end_;
    if (!started_) {
      started_ = true;
      if (std::string_view(buffer_.data(), end_).starts_with(kByteOrderMark)) {
        position_ = kByteOrderMark.size();
        dialect_.byte_order_mark = true;
      }
    }
    copy_from_ = position_;  // after a byte order mark
    if (position_ < end_) return true;
  }
  return false;
}

template <typename Records>
void CsvReader::OpenRecordIfNeeded(Records& records) {
  if (!record_open_) {
    records.OpenRecord(line_);
    record_open_ = true;
    record_start_ = InputOffset(position_);
    record_line_ = line_;
  }
}

void CsvReader::PassLineEnd(State after_last_carriage_return) {
  const char c = data_[position_++];
  ++line_;
  if (c == '\r') {
    PassLineFeedAfterCarriageReturn(after_last_carriage_return);
  } else if (after_last_carriage_return == State::kCarriageReturn) {
    NoteLineEnd(false);
  }
}

void CsvReader::PassLineFeedAfterCarriageReturn(State after_last_carriage_return) {
  if (position_ == end_) {
    state_ = after_last_carriage_return;
    return;
  }
  const bool crlf = data_[position_] == '\n';
  if (crlf) ++position_;
  if (after_last_carriage_return == State::kCarriageReturn) NoteLineEnd(crlf);
}

template <typename Records>
bool CsvReader::TakeLineEnd(Records& records) {
  CheckRecordLength(InputOffset(position_));
  state_ = State::kFieldStart;
  PassLineEnd(State::kCarriageReturn);
  if (!record_open_) return false;
  EndRecord(records);
  return true;
}

template <typename Records>
void CsvReader::EndRecord(Records& records) {
  records.EndField();
  record_open_ = false;
}

template <typename Records>
bool CsvReader::FinishAtEnd(Records& records) {
  // A row too long is found first, at a byte before the end.
  CheckRecordLength(InputOffset(end_));
  if (state_ == State::kQuoted || state_ == State::kQuotedCarriageReturn) {
    Malformed(quote_line_, messages::ForTranslation("a quoted field is not closed"));
  }
  if (state_ == State::kCarriageReturn) NoteLineEnd(false);
  if (!record_open_) return false;
  EndRecord(records);
  return true;
}

bool CsvReader::HoldsWholeRecord() const {
  bool quoted = false;
  for (std::size_t at = position_; at < end_; ++at) {
    const char c = data_[at];
    if (c == '"') quoted = !quoted;
    if ((c == '\n' || c == '\r') && !quoted) return true;
  }
  return false;
}

CsvReader::WholeLine CsvReader::TakeLine(CsvRecords& records, const char* begin, const char* line_end) {
  using byte_words::Load;
  using byte_words::Store;
  const std::size_t size = static_cast<std::size_t>(line_end - begin);
  if (size > max_record_bytes_) RowTooLong(line_);
  position_ += size + 1;
  ++line_;
  if (size == 0) {  // no separator either, so no field was ended
    records.DiscardOpenRecord();
    return WholeLine::kSkippedEmpty;
  }
  // Whole words, the last reaching past the line into the spare bytes of
  // the input and the slack of the text.
  TextBuffer& text = records.text();
  char* const to = text.Reserve(size);
  for (std::size_t i = 0; i < size; i += kWordSize) Store(to + i, Load<Word>(begin + i));
  text.SetEnd(to + size);
  records.EndField();
  return WholeLine::kTakenRecord;
}

// The common record, a line with no quote that the buffer holds whole, is
// taken at once: one scan, a word at a time, for the bytes below '-' and a
// separator above it (found exactly; others are text), then one copy of the
// line. Against the scan byte by byte of ReadRecordInto():
// Gain (bench/kcoord_tricks.py, KCOORD_PLAIN_WHOLE_LINE): grid 7.6 %, EPSG 1.4 %, geographic 9.9 %,
// grid 4 jobs 4.4 %.
CsvReader::WholeLine CsvReader::TakeWholeLine(CsvRecords& records) {
#if defined(KCOORD_PLAIN_WHOLE_LINE)
  return WholeLine::kLeftForByteScan;
#endif
  return separator_above_dash_ ? TakeWholeLineFinding<true>(records) : TakeWholeLineFinding<false>(records);
}

template <bool kSeparatorAboveDash>
CsvReader::WholeLine CsvReader::TakeWholeLineFinding(CsvRecords& records) {
  using byte_words::BytesBelowDash;
  using byte_words::BytesEqualTo;
  using byte_words::Load;
  // The scan takes the first byte of a word as its lowest; elsewhere every
  // line goes through the scan byte by byte, which reads the same.
  if constexpr (std::endian::native != std::endian::little) return WholeLine::kLeftForByteScan;
  const char* const data = data_;
  const char* const begin = data + position_;
  const char* const end = data + end_;
  records.OpenRecord(line_);
  const std::size_t text_begin = records.text_size();
  const char separator = dialect_.separator;
  const char* at = begin;
  for (;;) {
    // Loads reach at most a word past end_, into the spare bytes; a byte
    // found there is not input.
    const Word word = Load<Word>(at);
    Word below = BytesBelowDash(word);
    if constexpr (kSeparatorAboveDash) below |= BytesEqualTo(word, static_cast<unsigned char>(separator));
    if (below == 0) {
      at += kWordSize;
      if (at >= end) break;
      continue;
    }
    at += static_cast<std::size_t>(std::countr_zero(below)) / 8;
    if (at >= end) break;
    const char c = *at;
    if (c == separator) {
      records.EndFieldBefore(text_begin + static_cast<std::size_t>(at - begin));
    } else if (c == '\n') {
      NoteLineEnd(false);
      return TakeLine(records, begin, at);
    } else if (c == '"') {
      break;
    } else if (c == '\r') {
      // Tested last and apart from the LF, so that a line ending in LF pays
      // nothing for lone CRs (callgrind, grid CSV with -o: 4 instructions a
      // row less than one test of both).
      const WholeLine taken = TakeLine(records, begin, at);
      PassLineFeedAfterCarriageReturn(State::kCarriageReturn);
      return taken;
    }
    ++at;  // other text
  }
  records.DiscardOpenRecord();
  return WholeLine::kLeftForByteScan;
}

std::size_t CsvReader::NextInBuffer(char byte, std::size_t& found) {
  if (found < position_ || found > end_) {
    const void* const at = std::memchr(data_ + position_, byte, end_ - position_);
    found = at == nullptr ? end_ : static_cast<std::size_t>(static_cast<const char*>(at) - data_);
  }
  return found;
}

// Each line's end is found by memchr, and so are the next quote and CR,
// each looked for again only once passed: a file of neither looks once a
// buffer. Between the records it passes, the next line is whole in the
// buffer, so that ReadRecordsInto() would not return before a wait.
CsvReader::WholeLine CsvReader::PassWholeLines(RecordCount& records, std::size_t max_records, std::uint64_t start,
                                               std::size_t max_input_bytes) {
  WholeLine passed = WholeLine::kLeftForByteScan;
  for (;;) {
    const void* const line_feed = std::memchr(data_ + position_, '\n', end_ - position_);
    const std::size_t line_end =
        std::min(line_feed == nullptr ? end_ : static_cast<std::size_t>(static_cast<const char*>(line_feed) - data_),
                 NextInBuffer('\r', next_carriage_return_));
    if (line_end == end_ || NextInBuffer('"', next_quote_) < line_end) return passed;
    const std::size_t size = line_end - position_;
    // The limits are looked at after a record, before the empty lines that
    // follow it.
    if (size == 0 && passed == WholeLine::kTakenRecord) return passed;
    if (size > max_record_bytes_) RowTooLong(line_);
    position_ = line_end + 1;
    ++line_;
    if (data_[line_end] == '\r') {
      PassLineFeedAfterCarriageReturn(State::kCarriageReturn);
    } else {
      NoteLineEnd(false);
    }
    if (size == 0) {
      if (passed == WholeLine::kLeftForByteScan) passed = WholeLine::kSkippedEmpty;
      continue;
    }
    records.OpenRecord(line_ - 1);
    passed = WholeLine::kTakenRecord;
    if (records.size() >= max_records || InputOffset(position_) - start >= max_input_bytes) return passed;
  }
}

bool CsvReader::ReadRecords(CsvRecords& records, std::size_t max_records, std::size_t max_input_bytes) {
  return ReadRecordsInto(records, max_records, max_input_bytes);
}

bool CsvReader::TakeRecords(RawRecords& raw, std::size_t max_records, std::size_t max_input_bytes) {
  // Between records, outside quotes: after a record's line end, or in the
  // CR LF of one.
  raw.bytes.clear();
  raw.first_line = line_;
  raw.separator = dialect_.separator;
  raw.after_carriage_return = state_ == State::kCarriageReturn;
  RecordCount count;
  copy_from_ = position_;
  raw_ = &raw.bytes;
  bool more = false;
  try {
    more = ReadRecordsInto(count, max_records, max_input_bytes);
  } catch (...) {
    raw_ = nullptr;
    throw;
  }
  raw_ = nullptr;
  raw.bytes.Append(std::string_view(data_ + copy_from_, position_ - copy_from_));
  std::memset(raw.bytes.Reserve(kWordSize), 0, kWordSize);  // the spare bytes of the words loaded
  raw.records = count.count;
  return more;
}

void CsvReader::ParseRecords(const RawRecords& raw, CsvRecords& records) {
  CsvReader parser(raw);
  parser.ReadRecordsInto(records, std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max());
}

template <typename Records>
bool CsvReader::ReadRecordsInto(Records& records, std::size_t max_records, std::size_t max_input_bytes) {
  const std::uint64_t start = InputOffset(position_);
  // The limits are looked at after records only, not after empty lines, so
  // that where a batch ends does not depend on which scan passed a line.
  while (records.size() < max_records && InputOffset(position_) - start < max_input_bytes) {
    for (;;) {
      // Between records here: what is read so far goes on before a wait.
      if (input_ready_ && !records.empty() && !HoldsWholeRecord() && !input_ready_()) return true;
      if (state_ == State::kFieldStart && !record_open_ && position_ < end_) {
        WholeLine taken;
        if constexpr (std::is_same_v<Records, RecordCount>) {
          taken = PassWholeLines(records, max_records, start, max_input_bytes);
        } else {
          taken = TakeWholeLine(records);
        }
        if (taken == WholeLine::kSkippedEmpty) continue;
        if (taken == WholeLine::kTakenRecord) break;
      }
      if (!ReadRecordInto(records)) return false;
      break;
    }
  }
  return true;
}

bool CsvReader::ReadRecord(CsvRecords& records) { return ReadRecordInto(records); }

template <typename Records>
bool CsvReader::ReadRecordInto(Records& records) {
  for (;;) {
    if (position_ == end_ && !Refill()) return FinishAtEnd(records);
    // The scan passes its rare lines here (one a buffer, the first after a
    // refill, for a file without quotes) byte by byte.
    if constexpr (std::is_same_v<Records, CsvRecords>) {
      if (state_ == State::kFieldStart && !record_open_) {
        const WholeLine taken = TakeWholeLine(records);
        if (taken == WholeLine::kTakenRecord) return true;
        if (taken == WholeLine::kSkippedEmpty) continue;
      }
    }
    const char* const data = data_;
    while (position_ < end_) {
      const char c = data[position_];
      switch (state_) {
        case State::kFieldStart:
          if (c == '"') {
            OpenRecordIfNeeded(records);
            quote_line_ = line_;
            state_ = State::kQuoted;
          } else if (c == dialect_.separator) {
            OpenRecordIfNeeded(records);
            records.EndField();
          } else if (c == '\n' || c == '\r') {
            if (TakeLineEnd(records)) return true;
            continue;  // an empty line
          } else {
            OpenRecordIfNeeded(records);
            state_ = State::kUnquoted;
            continue;  // the character is text of the field
          }
          ++position_;
          break;

        case State::kUnquoted:
        case State::kQuoted: {
          const bool quoted = state_ == State::kQuoted;
          const char separator = dialect_.separator;
          const char* const run_end = std::find_if(data + position_, data + end_, [quoted, separator](char x) {
            return !IsFieldText(x, quoted, separator);
          });
          records.Append(std::string_view(data + position_, static_cast<std::size_t>(run_end - (data + position_))));
          position_ = static_cast<std::size_t>(run_end - data);
          if (position_ == end_) break;
          const char special = data[position_];
          if (special == '\n' || special == '\r') {
            if (!quoted) return TakeLineEnd(records);
            // Text of the quoted field, that counts a line.
            const std::size_t line_end = position_;
            PassLineEnd(State::kQuotedCarriageReturn);
            records.Append(std::string_view(data + line_end, position_ - line_end));
            break;
          }
          ++position_;
          if (special == '"') {
            if (quoted) {
              state_ = State::kQuoteInQuoted;
            } else {
              records.Append(special);
            }
          } else {  // the separator
            records.EndField();
            state_ = State::kFieldStart;
          }
          break;
        }

        case State::kQuoteInQuoted:
          if (c == '\n' || c == '\r') return TakeLineEnd(records);
          if (c != '"' && c != dialect_.separator) {
            CheckRecordLength(InputOffset(position_) + 1);  // the row too long before this byte
            Malformed(line_, messages::ForTranslation("text after the closing quote of a field"));
          }
          ++position_;
          if (c == '"') {
            records.Append('"');
            state_ = State::kQuoted;
          } else {
            records.EndField();
            state_ = State::kFieldStart;
          }
          break;

        case State::kCarriageReturn:
        case State::kQuotedCarriageReturn: {
          // A CR ended the last buffer: the LF of a CRLF adds nothing to
          // the line end it made.
          const bool quoted = state_ == State::kQuotedCarriageReturn;
          if (c == '\n') {
            ++position_;
            if (quoted) records.Append(c);
          }
          if (!quoted) NoteLineEnd(c == '\n');
          state_ = quoted ? State::kQuoted : State::kFieldStart;
          break;
        }
      }
    }
  }
}

}  // namespace kcoord::csv
