// Writing CSV fields.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "cli/text_buffer.hpp"

namespace cli {

/// Appends `field` to `out` as one CSV field: as it is, or in quotes with
/// its quotes doubled when it holds a comma, a quote, a CR or an LF.
void AppendCsvField(std::string& out, std::string_view field);

/// Appends one CSV record to `out`: the fields, each as AppendCsvField
/// writes it, separated by commas and ended by an LF.
void AppendCsvRecord(std::string& out, std::span<const std::string_view> fields);
void AppendCsvRecord(TextBuffer& out, std::span<const std::string_view> fields);

/// The separator between fields and the end of a record ("," and LF).
inline constexpr char kFieldSeparator = ',';
inline constexpr char kRecordEnd = '\n';

/// Where the next field of a record goes in a TextBuffer. A record of
/// `fields` fields is written as
///   CsvCursor at = BeginCsvRecord(out, fields);
///   WriteCsvField(out, at, field, kFieldSeparator); ...
///   WriteCsvField(out, at, last, kRecordEnd);
///   out.SetEnd(at.to);
/// Until SetEnd() the buffer's text is that before the record. The room for
/// the record's plain short fields is made at the start, so that they are
/// written without a test of the room: no more than `fields` fields may be
/// written.
struct CsvCursor {
  char* to;
  std::size_t reserved;  ///< the room made for the record at the start
};

/// The most a plain field of up to 16 bytes and its end take.
inline constexpr std::size_t kShortFieldRoom = 17;

inline CsvCursor BeginCsvRecord(TextBuffer& out, std::size_t fields) {
  const std::size_t reserved = kShortFieldRoom * fields;
  return {out.Reserve(reserved), reserved};
}

namespace csv_detail {

// Each byte that needs quotes is below '-', and no digit, point or minus is:
// the bytes of a number are told plain a word at a time.
inline constexpr unsigned char kBelowEveryNumberByte = '-';
static_assert(kFieldSeparator < '-' && '"' < '-' && '\r' < '-' && '\n' < '-');

template <typename Word>
Word Load(const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

template <typename Word>
void Store(char* to, Word word) {
  std::memcpy(to, &word, sizeof word);
}

// Nonzero when a byte of `a` or of `b` is below '-' (the classic bit test,
// exact for this yes or no); zero when no byte of them needs quotes.
template <typename Word>
Word MayNeedQuotes(Word a, Word b) {
  constexpr Word kEveryByte = static_cast<Word>(0x0101010101010101);
  constexpr Word kHighBits = static_cast<Word>(0x8080808080808080);
  constexpr Word kBelow = kEveryByte * kBelowEveryNumberByte;
  return (((a - kBelow) & ~a) | ((b - kBelow) & ~b)) & kHighBits;
}

/// Writes `field` and `end` at `at`, making room as needed: the path of
/// fields longer than 16 bytes, of fields that need quotes, and of a full
/// buffer. Out of line, so that the common path stays small.
CsvCursor WriteFieldSlowly(TextBuffer& out, CsvCursor at, std::string_view field, char end);

}  // namespace csv_detail

/// Writes `field` as one CSV field, then `end` (the separator or the record
/// end), at the cursor. A field of up to 16 bytes that needs no quotes, a
/// number, is tested and copied a word at a time without a call.
inline void WriteCsvField(TextBuffer& out, CsvCursor& at, std::string_view field, char end) {
  using namespace csv_detail;
  const char* const from = field.data();
  const std::size_t size = field.size();
  char* const to = at.to;
  if (size <= 16) {
    if (size >= 8) {
      // The first and the last eight bytes, which overlap below 16.
      const auto first = Load<std::uint64_t>(from);
      const auto last = Load<std::uint64_t>(from + size - 8);
      if (MayNeedQuotes(first, last) == 0) {
        Store(to, first);
        Store(to + size - 8, last);
        to[size] = end;
        at.to = to + size + 1;
        return;
      }
    } else if (size >= 4) {
      const auto first = Load<std::uint32_t>(from);
      const auto last = Load<std::uint32_t>(from + size - 4);
      if (MayNeedQuotes(first, last) == 0) {
        Store(to, first);
        Store(to + size - 4, last);
        to[size] = end;
        at.to = to + size + 1;
        return;
      }
    } else if (size > 0) {
      // The first, middle and last bytes cover one to three.
      const char a = from[0];
      const char b = from[size / 2];
      const char c = from[size - 1];
      if (static_cast<unsigned char>(a) >= kBelowEveryNumberByte &&
          static_cast<unsigned char>(b) >= kBelowEveryNumberByte &&
          static_cast<unsigned char>(c) >= kBelowEveryNumberByte) {
        to[0] = a;
        to[size / 2] = b;
        to[size - 1] = c;
        to[size] = end;
        at.to = to + size + 1;
        return;
      }
    } else {
      to[0] = end;
      at.to = to + 1;
      return;
    }
  }
  at = WriteFieldSlowly(out, at, field, end);
}

/// Writes each of `fields` at the cursor, each followed by the separator, as
/// WriteCsvField() would. Made for the texts of numbers, which never need
/// quotes: fields of up to 16 bytes are copied without a test each, and one
/// test of every copied byte at the end, which may answer yes for a field
/// that is plain but never no for one that is not, tells whether they are
/// written again one by one, as is every record with a longer field.
inline void WriteCsvFields(TextBuffer& out, CsvCursor& at, std::span<const std::string* const> fields) {
  using namespace csv_detail;
  constexpr std::uint64_t kBelow = 0x0101010101010101 * kBelowEveryNumberByte;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  // A byte below '-' wraps in the subtraction, whatever the borrow into it,
  // and so sets its high bit; bytes from 0xAD up set it too, needlessly.
  std::uint64_t maybe_quoted = 0;
  char* to = at.to;
  for (const std::string* field : fields) {
    const char* const from = field->data();
    const std::size_t size = field->size();
    if (size >= 8) {
      if (size > 16) {
        maybe_quoted = kHighBits;
        break;
      }
      const auto first = Load<std::uint64_t>(from);
      const auto last = Load<std::uint64_t>(from + size - 8);
      Store(to, first);
      Store(to + size - 8, last);
      maybe_quoted |= (first - kBelow) | (last - kBelow);
    } else if (size >= 4) {
      const auto first = Load<std::uint32_t>(from);
      const auto last = Load<std::uint32_t>(from + size - 4);
      Store(to, first);
      Store(to + size - 4, last);
      maybe_quoted |= static_cast<std::uint32_t>(first - static_cast<std::uint32_t>(kBelow)) |
                      static_cast<std::uint32_t>(last - static_cast<std::uint32_t>(kBelow));
    } else if (size > 0) {
      const auto a = static_cast<unsigned char>(from[0]);
      const auto b = static_cast<unsigned char>(from[size / 2]);
      const auto c = static_cast<unsigned char>(from[size - 1]);
      to[0] = static_cast<char>(a);
      to[size / 2] = static_cast<char>(b);
      to[size - 1] = static_cast<char>(c);
      maybe_quoted |= static_cast<std::uint8_t>(a - kBelowEveryNumberByte) |
                      static_cast<std::uint8_t>(b - kBelowEveryNumberByte) |
                      static_cast<std::uint8_t>(c - kBelowEveryNumberByte);
    }
    to[size] = kFieldSeparator;
    to += size + 1;
  }
  if ((maybe_quoted & kHighBits) == 0) {
    at.to = to;
    return;
  }
  for (const std::string* field : fields) WriteCsvField(out, at, *field, kFieldSeparator);
}

}  // namespace cli
