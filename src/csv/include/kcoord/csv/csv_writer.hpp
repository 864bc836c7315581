// Writing CSV fields.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "kcoord/csv/byte_words.hpp"
#include "kcoord/csv/text_buffer.hpp"

namespace kcoord::csv {

/// The separator between fields and the end of a record of RFC 4180 ("," and
/// LF); a file of another dialect (csv_dialect.hpp) has its own.
inline constexpr char kFieldSeparator = ',';
inline constexpr char kRecordEnd = '\n';

/// Appends `field` to `out` as one CSV field: as it is, or in quotes with
/// its quotes doubled when it holds the separator, a quote, a CR or an LF.
void AppendCsvField(std::string& out, std::string_view field, char separator = kFieldSeparator);

/// Where the next field of a record goes in a TextBuffer. A record of
/// `fields` fields is written as
///   CsvCursor at = BeginCsvRecord(out, fields);
///   WriteCsvField(out, at, field, kFieldSeparator); ...
///   WriteCsvField(out, at, last, kRecordEnd);
///   out.SetEnd(at.to);
/// Until SetEnd() the buffer's text is that before the record. The room for
/// the record's plain short fields is made at the start, so that they are
/// written without a test of the room: no more than `fields` fields may be
/// written (asserted in a debug build). A row of the output has the fields
/// of its header: ColumnBinding::output_fields().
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

// Copies a text of sizeof(Word) to 2 * sizeof(Word) bytes as its first and
// last sizeof(Word) bytes, which overlap below that; returns their test.
template <typename Word>
std::uint64_t CopyEnds(char* to, const char* from, std::size_t size) {
  using namespace byte_words;
  const auto first = Load<Word>(from);
  const auto last = Load<Word>(from + size - sizeof(Word));
  Store(to, first);
  Store(to + size - sizeof(Word), last);
  return BytesBelowDash(first) | BytesBelowDash(last);
}

}  // namespace csv_detail

/// Copies a text of at most 16 bytes without a call: a call of memcpy costs
/// more than the copy of a number's text. Returns zero exactly when no byte
/// of it is below '-', so that none needs quotes in CSV.
/// Gain (bench/kcoord_tricks.py, KCOORD_PLAIN_SHORT_COPY): grid 2.8 %, EPSG 5.4 %, geographic 2.7 %,
/// grid 4 jobs 1.5 %, against memcpy and a test of each byte.
inline std::uint64_t CopyShortText(char* to, const char* from, std::size_t size) {
  using byte_words::BytesBelowDash;
#if defined(KCOORD_PLAIN_SHORT_COPY)
  if (size != 0) std::memcpy(to, from, size);
  std::uint64_t below = 0;
  for (std::size_t i = 0; i < size; ++i) below |= BytesBelowDash(static_cast<std::uint8_t>(from[i]));
  return below;
#endif
  if (size >= 8) return csv_detail::CopyEnds<std::uint64_t>(to, from, size);
  if (size >= 4) return csv_detail::CopyEnds<std::uint32_t>(to, from, size);
  if (size == 0) return 0;
  // The first, middle and last bytes cover one to three.
  const auto a = static_cast<std::uint8_t>(from[0]);
  const auto b = static_cast<std::uint8_t>(from[size / 2]);
  const auto c = static_cast<std::uint8_t>(from[size - 1]);
  to[0] = static_cast<char>(a);
  to[size / 2] = static_cast<char>(b);
  to[size - 1] = static_cast<char>(c);
  return BytesBelowDash(a) | BytesBelowDash(b) | BytesBelowDash(c);
}

namespace csv_detail {

/// Writes `field` and `end` at `at`, making room as needed: the path of
/// fields longer than 16 bytes, of fields that need quotes, of a separator
/// above '-', and of a full buffer. Out of line, so that the common path
/// stays small.
CsvCursor WriteFieldSlowly(TextBuffer& out, CsvCursor at, std::string_view field, char end, char separator);

}  // namespace csv_detail

/// Writes `field` as one CSV field, then `end` (the separator or the record
/// end), at the cursor. A field of up to 16 bytes that needs no quotes, a
/// number, is tested and copied a word at a time without a call, unless the
/// separator is above '-' (';'), which that test does not find.
inline void WriteCsvField(TextBuffer& out, CsvCursor& at, std::string_view field, char end,
                          char separator = kFieldSeparator) {
  const std::size_t size = field.size();
  // The room for a short field was made at the start of the record, so it
  // may be copied before it is known to be plain.
  assert(out.room_end() - at.to >= static_cast<std::ptrdiff_t>(kShortFieldRoom) &&
         "more fields written than BeginCsvRecord() made room for");
  if (size <= 16 && static_cast<unsigned char>(separator) < byte_words::kDash &&
      CopyShortText(at.to, field.data(), size) == 0) {
    at.to[size] = end;
    at.to += size + 1;
    return;
  }
  at = csv_detail::WriteFieldSlowly(out, at, field, end, separator);
}

namespace csv_detail {

inline std::string_view FieldText(const std::string& field) { return field; }
inline std::string_view FieldText(const std::string* field) { return *field; }

}  // namespace csv_detail

/// Writes each of `fields` (strings, or pointers to them) at the cursor,
/// each followed by the separator, as WriteCsvField() does.
template <typename Fields>
inline void WriteCsvFields(TextBuffer& out, CsvCursor& at, const Fields& fields, char separator = kFieldSeparator) {
  for (const auto& field : fields) WriteCsvField(out, at, csv_detail::FieldText(field), separator, separator);
}

}  // namespace kcoord::csv
