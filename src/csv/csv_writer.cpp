#include "kcoord/csv/csv_writer.hpp"

#include <algorithm>
#include <cstring>

namespace kcoord::csv {
namespace {

bool NeedsQuotes(std::string_view field, char separator) {
  return std::any_of(field.begin(), field.end(),
                     [separator](char c) { return c == separator || c == '"' || c == '\r' || c == '\n'; });
}

// The most that a field and its end take: all quotes, doubled, in quotes.
std::size_t MaxWrittenSize(std::string_view field) { return 2 * field.size() + 3; }

}  // namespace

namespace csv_detail {

CsvCursor WriteFieldSlowly(TextBuffer& out, CsvCursor at, std::string_view field, char end, char separator) {
  // Room for this field and, as at the start, for every field of the record:
  // the fields after this one still find the room they count on.
  const std::size_t needed = MaxWrittenSize(field) + at.reserved;
  if (static_cast<std::size_t>(out.room_end() - at.to) < needed) {
    out.SetEnd(at.to);  // the record so far is kept when the buffer grows
    at.to = out.Reserve(needed);
  }
  char* to = at.to;
  if (NeedsQuotes(field, separator)) {
    *to++ = '"';
    for (const char c : field) {
      if (c == '"') *to++ = '"';
      *to++ = c;
    }
    *to++ = '"';
  } else {
    if (!field.empty()) std::memcpy(to, field.data(), field.size());
    to += field.size();
  }
  *to++ = end;
  at.to = to;
  return at;
}

}  // namespace csv_detail

void AppendCsvField(std::string& out, std::string_view field, char separator) {
  TextBuffer text;
  CsvCursor at = BeginCsvRecord(text, 1);
  WriteCsvField(text, at, field, kRecordEnd, separator);
  text.SetEnd(at.to - 1);  // without the end
  out += text.view();
}

}  // namespace kcoord::csv
