// CSV as kcoord reads it, one byte at a time in one plain loop: the
// reference the fuzzers hold the fast reader against, and the reader of the
// output rows they check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct ReferenceRecord {
  std::uint64_t line;  ///< where the record starts, from 1
  std::vector<std::string> fields;

  friend bool operator==(const ReferenceRecord&, const ReferenceRecord&) = default;
};

/// The records before the first fault, and the fault's message (empty when
/// the text has none); whether the text began with a byte order mark and
/// whether its first line end outside quotes is CR LF.
struct ReferenceCsv {
  std::vector<ReferenceRecord> records;
  std::string error;
  bool byte_order_mark = false;
  bool crlf = false;
};

/// Reads `text` by the reader's documented rules: a UTF-8 byte order mark
/// at the start dropped; fields separated by `separator`; LF, CRLF and a
/// lone CR each end a line, outside quotes also the record, and inside
/// quotes they are text; empty lines skipped; quoted fields with doubled
/// quotes; a quote inside an unquoted field is text. Faults, the first in
/// the text winning: a record of more than `max_record_bytes` bytes (its
/// line end not counted), text after a closing quote, a quoted field not
/// closed at the end. `too_long` is the reader's message for the first,
/// after "line N: ".
ReferenceCsv ReadReferenceCsv(std::string_view text, char separator, std::uint64_t max_record_bytes,
                              const std::string& too_long);

/// The records of `text` by the same rules, a byte order mark at its start
/// not dropped: for rows out of the middle of a file.
ReferenceCsv ReadReferenceRecords(std::string_view text, char separator, std::uint64_t max_record_bytes,
                                  const std::string& too_long);

}  // namespace fuzz
