// Reading CSV text in tests, through the reader the command uses.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/cli/csv_reader.hpp"
#include "kcoord/cli/csv_records.hpp"

namespace cli::testing_support {

/// Every record of `text` as its fields, read `bytes_per_read` bytes at a
/// time through a buffer of `buffer_size` bytes.
inline CsvRecords ReadRecords(std::string_view text, std::size_t buffer_size = CsvReader::kDefaultBufferSize,
                              std::size_t bytes_per_read = std::string_view::npos) {
  CsvReader reader(
      [text, bytes_per_read](std::span<char> buffer) mutable {
        const std::size_t count = std::min({buffer.size(), bytes_per_read, text.size()});
        std::memcpy(buffer.data(), text.data(), count);
        text.remove_prefix(count);
        return count;
      },
      buffer_size);
  CsvRecords records;
  while (reader.ReadRecord(records)) {
  }
  return records;
}

inline std::vector<std::vector<std::string>> Fields(const CsvRecords& records) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t record = 0; record < records.size(); ++record) {
    std::vector<std::string>& row = rows.emplace_back();
    for (std::size_t field = 0; field < records.FieldCount(record); ++field) {
      row.emplace_back(records.Field(record, field));
    }
  }
  return rows;
}

inline std::vector<std::vector<std::string>> ParseCsv(std::string_view text) { return Fields(ReadRecords(text)); }

}  // namespace cli::testing_support
