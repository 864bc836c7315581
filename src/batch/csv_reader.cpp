#include "kcoord/batch/csv_reader.hpp"

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <utility>

#include "kcoord/batch/batch_error.hpp"
#include "kcoord/batch/byte_words.hpp"

namespace batch {
namespace {

// Whether `c` is text of the field it is in, quoted or not, rather than a
// quote or the end of the field or of the line.
bool IsFieldText(char c, bool quoted, char separator) {
  return c != '"' && c != '\n' && (quoted || (c != separator && c != '\r'));
}

using Word = std::uint64_t;
constexpr std::size_t kWordSize = sizeof(Word);

[[noreturn]] void Malformed(std::uint64_t line, const char* problem) {
  throw InputError("line " + std::to_string(line) + ": " + problem);
}

}  // namespace

CsvReader::CsvReader(ReadFunction read, std::size_t buffer_size, char separator)
    : read_(std::move(read)),
      buffer_size_(std::max(buffer_size, kByteOrderMark.size())),
      buffer_(buffer_size_ + kWordSize),
      separator_above_dash_(static_cast<unsigned char>(separator) > byte_words::kDash) {
  dialect_.separator = separator;
}

bool CsvReader::Refill() {
  // Loops only when the first fill held nothing but a byte order mark.
  while (!at_end_) {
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
    if (position_ < end_) return true;
  }
  return false;
}

void CsvReader::OpenRecordIfNeeded(CsvRecords& records) {
  if (!record_open_) {
    records.OpenRecord(line_);
    record_open_ = true;
  }
}

bool CsvReader::TakeLineEnd(CsvRecords& records) {
  NoteLineEnd(state_ == State::kCarriageReturn);
  ++position_;
  ++line_;
  state_ = State::kFieldStart;
  if (!record_open_) return false;
  EndRecord(records);
  return true;
}

void CsvReader::EndRecord(CsvRecords& records) {
  records.EndField();
  record_open_ = false;
  state_ = State::kFieldStart;
}

bool CsvReader::FinishAtEnd(CsvRecords& records) {
  if (state_ == State::kQuoted) Malformed(quote_line_, "a quoted field is not closed");
  if (!record_open_) return false;
  EndRecord(records);
  return true;
}

bool CsvReader::HoldsWholeRecord() const {
  bool quoted = false;
  for (std::size_t at = position_; at < end_; ++at) {
    const char c = buffer_[at];
    if (c == '"') quoted = !quoted;
    if (c == '\n' && !quoted) return true;
  }
  return false;
}

// The common record, a line with no quote that the buffer holds whole, is
// taken at once: one scan, a word at a time, for the bytes below '-' and a
// separator above it (found exactly; others are text), then one copy of the
// line.
CsvReader::WholeLine CsvReader::TakeWholeLine(CsvRecords& records) {
  return separator_above_dash_ ? TakeWholeLineFinding<true>(records) : TakeWholeLineFinding<false>(records);
}

template <bool kSeparatorAboveDash>
CsvReader::WholeLine CsvReader::TakeWholeLineFinding(CsvRecords& records) {
  using byte_words::BytesBelowDash;
  using byte_words::BytesEqualTo;
  using byte_words::Load;
  using byte_words::Store;
  // The scan takes the first byte of a word as its lowest; elsewhere every
  // line goes through the scan byte by byte, which reads the same.
  if constexpr (std::endian::native != std::endian::little) return WholeLine::kLeftForByteScan;
  const char* const data = buffer_.data();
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
      std::size_t size = static_cast<std::size_t>(at - begin);
      position_ += size + 1;
      ++line_;
      const bool crlf = size > 0 && at[-1] == '\r';
      NoteLineEnd(crlf);
      if (crlf) --size;
      if (size == 0) {  // no comma either, so no field was ended
        records.DiscardOpenRecord();
        return WholeLine::kSkippedEmpty;
      }
      // Whole words, the last reaching past the line into the spare bytes
      // of the input and the slack of the text.
      TextBuffer& text = records.text();
      char* const to = text.Reserve(size);
      for (std::size_t i = 0; i < size; i += kWordSize) Store(to + i, Load<Word>(begin + i));
      text.SetEnd(to + size);
      records.EndField();
      return WholeLine::kTakenRecord;
    } else if (c == '"') {
      break;
    }
    ++at;  // a CR or other text
  }
  records.DiscardOpenRecord();
  return WholeLine::kLeftForByteScan;
}

bool CsvReader::ReadRecords(CsvRecords& records, std::size_t max_records, std::size_t max_text_bytes) {
  while (records.size() < max_records && records.text_size() < max_text_bytes) {
    // Between records here: what is read so far goes on before a wait.
    if (input_ready_ && !records.empty() && !HoldsWholeRecord() && !input_ready_()) return true;
    if (state_ == State::kFieldStart && !record_open_ && position_ < end_) {
      if (TakeWholeLine(records) != WholeLine::kLeftForByteScan) continue;
    }
    if (!ReadRecord(records)) return false;
  }
  return true;
}

bool CsvReader::ReadRecord(CsvRecords& records) {
  for (;;) {
    if (position_ == end_ && !Refill()) return FinishAtEnd(records);
    if (state_ == State::kFieldStart && !record_open_) {
      const WholeLine taken = TakeWholeLine(records);
      if (taken == WholeLine::kTakenRecord) return true;
      if (taken == WholeLine::kSkippedEmpty) continue;
    }
    const char* const data = buffer_.data();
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
          } else if (c == '\n') {
            if (TakeLineEnd(records)) return true;
            continue;  // an empty line
          } else if (c == '\r') {
            carriage_return_after_quote_ = false;
            state_ = State::kCarriageReturn;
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
          ++position_;
          if (special == '\n') {
            ++line_;
            if (!quoted) {
              NoteLineEnd(false);
              EndRecord(records);
              return true;
            }
            records.Append(special);
          } else if (special == '"') {
            if (quoted) {
              state_ = State::kQuoteInQuoted;
            } else {
              records.Append(special);
            }
          } else if (special == dialect_.separator) {
            records.EndField();
            state_ = State::kFieldStart;
          } else {  // '\r' outside quotes
            carriage_return_after_quote_ = false;
            state_ = State::kCarriageReturn;
          }
          break;
        }

        case State::kQuoteInQuoted:
          ++position_;
          if (c == '"') {
            records.Append('"');
            state_ = State::kQuoted;
          } else if (c == dialect_.separator) {
            records.EndField();
            state_ = State::kFieldStart;
          } else if (c == '\n') {
            ++line_;
            NoteLineEnd(false);
            EndRecord(records);
            return true;
          } else if (c == '\r') {
            carriage_return_after_quote_ = true;
            state_ = State::kCarriageReturn;
          } else {
            Malformed(line_, "text after the closing quote of a field");
          }
          break;

        case State::kCarriageReturn:
          if (c == '\n') {
            if (TakeLineEnd(records)) return true;
            continue;  // an empty line
          }
          // A lone CR is text, which a closed quoted field cannot take.
          if (carriage_return_after_quote_) Malformed(line_, "text after the closing quote of a field");
          OpenRecordIfNeeded(records);
          records.Append('\r');
          state_ = State::kUnquoted;
          break;
      }
    }
  }
}

}  // namespace batch
