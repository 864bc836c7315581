// A run of CSV records held in one buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// Records as the CSV reader unescapes them: the text of every field back to
/// back in one string, so that a batch of records costs a few allocations,
/// reused from batch to batch.
class CsvRecords {
 public:
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  std::size_t FieldCount(std::size_t record) const {
    return FieldEnd(record) - records_[record].first_field;
  }
  std::string_view Field(std::size_t record, std::size_t field) const {
    const std::size_t index = records_[record].first_field + field;
    const std::size_t begin = index == 0 ? 0 : field_ends_[index - 1];
    return std::string_view(text_).substr(begin, field_ends_[index] - begin);
  }
  /// The line, counted from 1, on which the record starts.
  std::uint64_t Line(std::size_t record) const { return records_[record].line; }
  /// Bytes of field text held.
  std::size_t text_size() const { return text_.size(); }

  void clear() {
    text_.clear();
    field_ends_.clear();
    records_.clear();
  }

  // Building, by the reader: characters go into the open field; a record is
  // opened at its first field.
  void Append(char c) { text_.push_back(c); }
  void Append(std::string_view text) { text_.append(text); }
  void OpenRecord(std::uint64_t line) { records_.push_back({field_ends_.size(), line}); }
  void EndField() { field_ends_.push_back(text_.size()); }

 private:
  std::size_t FieldEnd(std::size_t record) const {
    return record + 1 < records_.size() ? records_[record + 1].first_field : field_ends_.size();
  }

  struct Record {
    std::size_t first_field;
    std::uint64_t line;
  };
  std::string text_;
  std::vector<std::size_t> field_ends_;
  std::vector<Record> records_;
};

}  // namespace cli
