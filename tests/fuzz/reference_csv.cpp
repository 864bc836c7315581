/*
 * Reads CSV with a state machine that takes the text byte by byte. ReadReferenceCsv drops the byte
 * order mark and leaves the rest to ReadReferenceRecords, which collects finished records until
 * the text ends or a fault returns them with a message; the record a fault lies in is not among
 * them.
 */
#include "reference_csv.hpp"

namespace fuzz {

ReferenceCsv ReadReferenceCsv(std::string_view text, char separator, std::uint64_t max_record_bytes,
                              const std::string& too_long) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool byte_order_mark = text.starts_with(kByteOrderMark);
  // Removed first, the mark neither counts towards the record limit nor hides a quote that opens
  // the first field.
  if (byte_order_mark) text.remove_prefix(kByteOrderMark.size());
  ReferenceCsv result = ReadReferenceRecords(text, separator, max_record_bytes, too_long);
  result.byte_order_mark = byte_order_mark;
  return result;
}

ReferenceCsv ReadReferenceRecords(std::string_view text, char separator, std::uint64_t max_record_bytes,
                                  const std::string& too_long) {
  enum class State { kBetweenRecords, kFieldStart, kUnquoted, kQuoted, kClosingQuote };
  ReferenceCsv result;
  State state = State::kBetweenRecords;
  std::uint64_t line = 1;
  std::uint64_t quote_line = 0;
  std::size_t record_start = 0;
  bool after_carriage_return = false;  // an LF now is part of the line end before it
  bool line_end_seen = false;
  ReferenceRecord record;
  std::string field;

  const auto fail = [&](std::uint64_t at, const std::string& problem) {
    result.error = "line " + std::to_string(at) + ": " + problem;
    return result;
  };
  const auto end_field = [&] {
    record.fields.push_back(field);
    field.clear();
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool line_end = c == '\n' || c == '\r';
    const bool second_of_crlf = after_carriage_return && c == '\n';
    after_carriage_return = false;
    // Outside quotes the LF of a CRLF is part of the line end; inside them
    // it is text like the CR, and counts no line of its own.
    if (second_of_crlf && state != State::kQuoted) continue;
    if (line_end && state != State::kQuoted) {
      // The end of an empty line decides this too, although it closes no record.
      if (!line_end_seen) result.crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
      line_end_seen = true;
      if (state != State::kBetweenRecords) {
        end_field();
        result.records.push_back(record);
        record = {};
        state = State::kBetweenRecords;
      }
      ++line;
      after_carriage_return = c == '\r';
      continue;
    }
    // Everything else is a byte of a record.
    if (state == State::kBetweenRecords) {
      record.line = line;
      record_start = i;
      state = State::kFieldStart;
    }
    // This is byte i - record_start + 1 of the record: with a limit of 3, abcd fails at d. Quotes
    // and separators count, and this fault wins over another at the same byte.
    if (i - record_start >= max_record_bytes) return fail(record.line, too_long);
    switch (state) {
      case State::kBetweenRecords:
      case State::kFieldStart:
        if (c == '"') {
          quote_line = line;
          state = State::kQuoted;
        } else if (c == separator) {
          // The state stays kFieldStart, so the separators of a,,b leave an empty field between
          // them.
          end_field();
        } else {
          field += c;
          state = State::kUnquoted;
        }
        break;
      case State::kUnquoted:
        if (c == separator) {
          end_field();
          state = State::kFieldStart;
        } else {
          field += c;
        }
        break;
      case State::kQuoted:
        if (c == '"') {
          state = State::kClosingQuote;
        } else {
          field += c;
          // A CRLF in quotes is one line: the CR counts it, the LF only joins the field.
          if (line_end && !second_of_crlf) {
            ++line;
            after_carriage_return = c == '\r';
          }
        }
        break;
      // One quote is not yet the end of the field: "a""b" reads as a"b.
      case State::kClosingQuote:
        if (c == '"') {
          field += c;
          state = State::kQuoted;
        } else if (c == separator) {
          end_field();
          state = State::kFieldStart;
        } else {
          return fail(line, "text after the closing quote of a field");
        }
        break;
    }
  }
  // A text that ends in kClosingQuote has closed its field properly, so only kQuoted is a fault,
  // reported at the line where the quote opened.
  if (state == State::kQuoted) return fail(quote_line, "a quoted field is not closed");
  if (state != State::kBetweenRecords) {
    end_field();
    result.records.push_back(record);
  }
  return result;
}

}  // namespace fuzz
