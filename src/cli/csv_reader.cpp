/*
 * Splits a byte stream into CSV records, appending one to the caller's CsvRecords per successful
 * call. ReadRecord first lets TakeWholeLine handle a quote-free line that lies complete in the
 * buffer, and otherwise walks the bytes with a state machine. The state, the open-record flag and
 * the line count outlive a refill, so a record may spread over several buffers. Empty lines yield
 * no record, and malformed quoting throws a UsageError naming a line.
 */
#include "cli/csv_reader.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "cli/usage_error.hpp"

namespace cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// LF stops a run even inside quotes, where it is text, because it must be counted as a line.
bool Ordinary(char c, bool quoted) {
  return c != '"' && c != '\n' && (quoted || (c != ',' && c != '\r'));
}

[[noreturn]] void Malformed(std::uint64_t line, const char* problem) {
  throw UsageError("line " + std::to_string(line) + ": " + problem);
}

}  // namespace

// The buffer must be able to hold a whole byte order mark, as the first fill waits for that many
// bytes.
CsvReader::CsvReader(ReadFunction read, std::size_t buffer_size)
    : read_(std::move(read)), buffer_(std::max(buffer_size, kByteOrderMark.size())) {}

// Overwrites the buffer, so it may be called only once position_ has reached end_. False means the
// input has ended; after a read of 0 bytes the read function is not called again.
bool CsvReader::Refill() {
  // Loops only when the first fill held nothing but a byte order mark.
  while (!at_end_) {
    position_ = 0;
    end_ = 0;
    // The first fill takes enough bytes to recognise a byte order mark.
    const std::size_t wanted = started_ ? 1 : kByteOrderMark.size();
    // A read may give less than asked: 1 byte and then 2 still make up a mark. Input shorter than
    // 3 bytes leaves by the break, and the bytes it had are still parsed.
    while (end_ < wanted) {
      const std::size_t got = read_(std::span<char>(buffer_.data() + end_, buffer_.size() - end_));
      if (got == 0) {
        at_end_ = true;
        break;
      }
      end_ += got;
    }
    bytes_read_ += end_;
    if (!started_) {
      started_ = true;
      if (std::string_view(buffer_.data(), end_).starts_with(kByteOrderMark)) position_ = kByteOrderMark.size();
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

void CsvReader::EndRecord(CsvRecords& records) {
  // The last field has no comma after it and ends here, so the line a, gives two fields, the
  // second empty.
  records.EndField();
  record_open_ = false;
  state_ = State::kFieldStart;
}

bool CsvReader::FinishAtEnd(CsvRecords& records) {
  if (state_ == State::kQuoted) Malformed(quote_line_, "a quoted field is not closed");
  // A last line without LF still gives a record. A CR at its very end is dropped, since
  // kCarriageReturn appends one only on seeing the next character.
  if (!record_open_) return false;
  EndRecord(records);
  return true;
}

// The common record, a line with no quote that the buffer holds whole, is
// taken at once: one search for its end, one copy, one search per comma.
CsvReader::WholeLine CsvReader::TakeWholeLine(CsvRecords& records) {
  const std::string_view rest(buffer_.data() + position_, end_ - position_);
  const std::size_t line_end = rest.find('\n');
  if (line_end == std::string_view::npos) return WholeLine::kNotWhole;
  std::string_view line = rest.substr(0, line_end);
  // With a quote in the line, the LF found might lie inside a quoted field. Nothing has been
  // consumed yet, so the state machine starts at the same byte.
  if (line.find('"') != std::string_view::npos) return WholeLine::kNotWhole;
  position_ += line_end + 1;
  const std::uint64_t number = line_++;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.empty()) return WholeLine::kEmpty;
  records.OpenRecord(number);
  // Commas are found relative to the line: with 10 bytes of text already held, the comma of ab,c
  // lies at 10 + 2 = 12.
  const std::size_t start = records.text_size();
  records.Append(line);
  for (std::size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', comma + 1)) {
    records.EndFieldBefore(start + comma);
  }
  records.EndField();
  return WholeLine::kRecord;
}

bool CsvReader::ReadRecord(CsvRecords& records) {
  for (;;) {
    if (position_ == end_ && !Refill()) return FinishAtEnd(records);
    if (state_ == State::kFieldStart && !record_open_) {
      const WholeLine taken = TakeWholeLine(records);
      if (taken == WholeLine::kRecord) return true;
      if (taken == WholeLine::kEmpty) continue;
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
          } else if (c == ',') {
            OpenRecordIfNeeded(records);
            records.EndField();
          } else if (c == '\n') {
            ++position_;
            ++line_;
            if (record_open_) {
              EndRecord(records);
              return true;
            }
            continue;  // an empty line
          } else if (c == '\r') {
            // No record is opened yet, because CR LF may turn out to be an empty line.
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
          const char* const run_end =
              std::find_if(data + position_, data + end_, [quoted](char x) { return !Ordinary(x, quoted); });
          records.Append(std::string_view(data + position_, static_cast<std::size_t>(run_end - (data + position_))));
          position_ = static_cast<std::size_t>(run_end - data);
          if (position_ == end_) break;
          const char special = data[position_];
          ++position_;
          if (special == '\n') {
            ++line_;
            if (!quoted) {
              EndRecord(records);
              return true;
            }
            records.Append(special);
          } else if (special == '"') {
            if (quoted) {
              state_ = State::kQuoteInQuoted;
            } else {
              // Only a quote at the start of a field opens quoting; later in an unquoted field it
              // is text.
              records.Append(special);
            }
          } else if (special == ',') {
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
          // A doubled quote stands for one, so "a""b" gives a"b. A state of its own lets the pair
          // be split between two buffers.
          if (c == '"') {
            records.Append('"');
            state_ = State::kQuoted;
          } else if (c == ',') {
            records.EndField();
            state_ = State::kFieldStart;
          } else if (c == '\n') {
            ++line_;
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
            ++position_;
            ++line_;
            state_ = State::kFieldStart;
            if (record_open_) {
              EndRecord(records);
              return true;
            }
            continue;  // an empty line
          }
          // A lone CR is text, which a closed quoted field cannot take.
          if (carriage_return_after_quote_) Malformed(line_, "text after the closing quote of a field");
          // position_ stays put, so the character after the CR is examined again as part of an
          // unquoted field: a comma there still ends the field.
          OpenRecordIfNeeded(records);
          records.Append('\r');
          state_ = State::kUnquoted;
          break;
      }
    }
  }
}

}  // namespace cli
