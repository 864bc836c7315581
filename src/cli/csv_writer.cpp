#include "cli/csv_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace cli {
namespace {

bool NeedsQuotes(char c) { return c == kFieldSeparator || c == '"' || c == '\r' || c == '\n'; }

// Each byte that needs quotes is below '-', and no digit, point or minus is:
// the eight bytes of a number are told plain at once.
constexpr unsigned char kBelowEveryNumberByte = '-';
static_assert(kFieldSeparator < '-' && '"' < '-' && '\r' < '-' && '\n' < '-');

using Word = std::uint64_t;

Word LoadWord(const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

void StoreWord(char* to, Word word) { std::memcpy(to, &word, sizeof word); }

// False when no byte of `word` is below '-', so none needs quotes: the
// classic bit test, exact for this yes or no.
bool MayNeedQuotes(Word word) {
  constexpr Word kEveryByte = 0x0101010101010101;
  constexpr Word kHighBits = 0x8080808080808080;
  return ((word - kEveryByte * kBelowEveryNumberByte) & ~word & kHighBits) != 0;
}

// For a field of more than eight bytes: false when no byte of it needs
// quotes, tested eight bytes at a time.
bool MayNeedQuotes(std::string_view field) {
  const std::size_t last_word = field.size() - sizeof(Word);
  for (std::size_t at = 0; at < last_word; at += sizeof(Word)) {
    if (MayNeedQuotes(LoadWord(field.data() + at))) return true;
  }
  return MayNeedQuotes(LoadWord(field.data() + last_word));  // may overlap the word before
}

bool NeedsQuotes(std::string_view field) {
  return std::any_of(field.begin(), field.end(), [](char c) { return NeedsQuotes(c); });
}

// The most that WriteField writes for `field`: all quotes, doubled, in quotes.
std::size_t MaxWrittenSize(std::string_view field) { return 2 * field.size() + 2; }

// Out of line: rare, and inlined it would cost the common path registers.
[[gnu::noinline]] char* WriteQuoted(char* to, std::string_view field) {
  *to++ = '"';
  for (const char c : field) {
    if (c == '"') *to++ = '"';
    *to++ = c;
  }
  *to++ = '"';
  return to;
}

// Writes `field` as one CSV field at `to`, which has MaxWrittenSize(field)
// bytes of room, and returns the end of what it wrote. Fields of up to 16
// bytes, the numbers, are tested and copied without a call: a call to
// memcpy cost more than the copy.
char* WriteField(char* to, std::string_view field) {
  const char* const from = field.data();
  const std::size_t size = field.size();
  if (size < sizeof(Word)) {
    for (std::size_t i = 0; i < size; ++i) {
      if (NeedsQuotes(from[i])) return WriteQuoted(to, field);
      to[i] = from[i];
    }
    return to + size;
  }
  if (size <= 2 * sizeof(Word)) {
    // The first and the last eight bytes, which overlap below 16.
    const Word first = LoadWord(from);
    const Word last = LoadWord(from + size - sizeof(Word));
    if ((MayNeedQuotes(first) || MayNeedQuotes(last)) && NeedsQuotes(field)) return WriteQuoted(to, field);
    StoreWord(to, first);
    StoreWord(to + size - sizeof(Word), last);
    return to + size;
  }
  if (MayNeedQuotes(field) && NeedsQuotes(field)) return WriteQuoted(to, field);
  return std::copy(field.begin(), field.end(), to);
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
  const std::size_t start = out.size();
  out.resize(start + MaxWrittenSize(field));
  const char* const end = WriteField(out.data() + start, field);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendCsvRecord(std::string& out, std::span<const std::string_view> fields) {
  // Grown once to room for the worst case and cut back to what was written,
  // rather than a checked append for every field and separator.
  std::size_t room = 1;  // the record end
  for (const std::string_view field : fields) room += MaxWrittenSize(field) + 1;
  const std::size_t start = out.size();
  out.resize(start + room);
  char* to = out.data() + start;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) *to++ = kFieldSeparator;
    to = WriteField(to, fields[i]);
  }
  *to++ = kRecordEnd;
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace cli
