// CSV text in tests, read through the reader the command uses.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/csv/csv_records.hpp"

namespace kcoord::csv {

namespace testing_support {

/// A read function that hands out `text`, which must outlive it, at most
/// `bytes_per_read` bytes at a time.
inline CsvReader::ReadFunction ReadFrom(std::string_view text, std::size_t bytes_per_read = std::string_view::npos) {
  return [text, bytes_per_read](std::span<char> buffer) mutable {
    const std::size_t count = std::min({buffer.size(), bytes_per_read, text.size()});
    std::memcpy(buffer.data(), text.data(), count);
    text.remove_prefix(count);
    return count;
  };
}

/// Every record of `text`, read `bytes_per_read` bytes at a time through a
/// buffer of `buffer_size` bytes, fields separated by `separator`.
inline csv::CsvRecords ReadRecords(std::string_view text, std::size_t buffer_size = CsvReader::kDefaultBufferSize,
                              std::size_t bytes_per_read = std::string_view::npos, char separator = ',') {
  CsvReader reader(ReadFrom(text, bytes_per_read), buffer_size, separator);
  csv::CsvRecords records;
  while (reader.ReadRecord(records)) {
  }
  return records;
}

/// Records `first` to `first + count` of `records` (to the end when `count`
/// is npos), each on its own line, as a batch holds them.
inline CsvRecords RecordsOf(const CsvRecords& records, std::size_t first, std::size_t count = std::string_view::npos) {
  CsvRecords part;
  const std::size_t end = count == std::string_view::npos ? records.size() : std::min(records.size(), first + count);
  for (std::size_t record = first; record < end; ++record) {
    part.OpenRecord(records.Line(record));
    for (std::size_t field = 0; field < records.FieldCount(record); ++field) {
      part.Append(records.Field(record, field));
      part.EndField();
    }
  }
  return part;
}

/// The records as one text, a line each: "line 2: [a] [b]" for a record on
/// line 2 of the fields a and b, so that a comparison shows the lines and
/// the bounds of the fields too.
inline std::string RecordsText(const csv::CsvRecords& records) {
  std::string text;
  for (std::size_t record = 0; record < records.size(); ++record) {
    text += "line " + std::to_string(records.Line(record)) + ":";
    for (std::size_t field = 0; field < records.FieldCount(record); ++field) {
      text += " [" + std::string(records.Field(record, field)) + "]";
    }
    text += "\n";
  }
  return text;
}

inline std::vector<std::vector<std::string>> Fields(const csv::CsvRecords& records) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t record = 0; record < records.size(); ++record) {
    const std::vector<std::string_view> fields = records.Fields(record);
    rows.emplace_back(fields.begin(), fields.end());
  }
  return rows;
}

inline std::vector<std::vector<std::string>> ParseCsv(std::string_view text) { return Fields(ReadRecords(text)); }

}  // namespace testing_support
}  // namespace kcoord::csv
