// A run of CSV records held in one buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/csv/text_buffer.hpp"

namespace kcoord::csv {

/// Records as the CSV reader unescapes them: the text of every field in one
/// string, so that a batch of records costs a few allocations, reused from
/// batch to batch.
class CsvRecords {
 public:
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  std::size_t FieldCount(std::size_t record) const {
    return FieldEnd(record) - records_[record].first_field;
  }
  std::string_view Field(std::size_t record, std::size_t field) const {
    const Bounds& bounds = fields_[records_[record].first_field + field];
    return std::string_view(text_.data() + bounds.begin, bounds.end - bounds.begin);
  }
  /// Every field of record `record`, e.g. a header's names.
  std::vector<std::string_view> Fields(std::size_t record) const {
    std::vector<std::string_view> fields;
    for (std::size_t field = 0; field < FieldCount(record); ++field) fields.push_back(Field(record, field));
    return fields;
  }
  /// The line, counted from 1, on which the record starts.
  std::uint64_t Line(std::size_t record) const { return records_[record].line; }
  /// Bytes of text held.
  std::size_t text_size() const { return text_.size(); }

  void clear() {
    text_.clear();
    fields_.clear();
    records_.clear();
  }

  // Building, by the reader: text goes into the open field; a record is
  // opened at its first field.
  void Append(char c) { text_.Append(c); }
  void Append(std::string_view text) { text_.Append(text); }
  void OpenRecord(std::uint64_t line) {
    records_.push_back({fields_.size(), line});
    field_begin_ = text_.size();
  }
  void EndField() {
    fields_.push_back({field_begin_, text_.size()});
    field_begin_ = text_.size();
  }
  /// Ends the open field before the separator at `separator`, a position in
  /// the text appended since it opened; the next field opens after it. A
  /// line of unquoted fields is so appended whole, separators and all.
  void EndFieldBefore(std::size_t separator) {
    fields_.push_back({field_begin_, separator});
    field_begin_ = separator + 1;
  }
  /// Drops the open record and the fields it ended, before any text of it
  /// was appended.
  void DiscardOpenRecord() {
    fields_.resize(records_.back().first_field);
    field_begin_ = text_.size();
    records_.pop_back();
  }
  /// The text buffer itself, for a reader that copies a line of several
  /// fields at once: room is made with Reserve() and taken with SetEnd().
  TextBuffer& text() { return text_; }

 private:
  std::size_t FieldEnd(std::size_t record) const {
    return record + 1 < records_.size() ? records_[record + 1].first_field : fields_.size();
  }

  struct Bounds {
    std::size_t begin;
    std::size_t end;
  };
  struct Record {
    std::size_t first_field;
    std::uint64_t line;
  };
  TextBuffer text_;
  std::vector<Bounds> fields_;
  std::vector<Record> records_;
  std::size_t field_begin_ = 0;
};

}  // namespace kcoord::csv
