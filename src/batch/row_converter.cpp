/*
 * Turns a batch of CSV records into output rows in three passes: each record is read, the points
 * that read are converted in one call, and one row per record is written in input order. Records
 * that fail to read get no point, so two index tables link records and points in both directions.
 * Errors and outcomes stay for the accessors until the next batch.
 */
#include "kcoord/batch/row_converter.hpp"

#include <algorithm>

#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/arithmetic_fault.hpp"

namespace kcoord::batch {

// The engine's messages about a point, under its row's line.
class RowConverter::LineMessages final : public PointMessages {
 public:
  LineMessages(const RowConverter& rows, const csv::CsvRecords& records, std::vector<EngineMessage>& messages)
      : rows_(rows), records_(records), messages_(messages) {}
  void Show(std::size_t point, std::string_view message) override {
    messages_.push_back({records_.Line(rows_.record_of_[point]), std::string(message)});
  }

 private:
  const RowConverter& rows_;
  const csv::CsvRecords& records_;
  std::vector<EngineMessage>& messages_;
};

RowConverter::RowConverter(const ColumnBinding& binding, const Converter& converter, const RowOptions& options)
    : converter_(converter),
      reader_(binding, converter.info().input_geographic, {options.input_marks, options.empty_as_zero}),
      writer_(binding, options.dialect, options.decimal_comma, options.seconds_decimals) {}

OutputTexts RowConverter::Texts(std::size_t record) const {
  // A record that failed to read has no point of its own: its index names a later record's outcome
  // or one past the end.
  if (!errors_[record].empty()) return {};
  return writer_.Texts(outcome(record).output);
}

void RowLines::Clear() {
  failed.clear();
  outside_area.clear();
  outside_belt.clear();
  swapped_within_belt.clear();
}

std::uint64_t RowConverter::ConvertRecords(const csv::CsvRecords& records, csv::TextBuffer& out,
                                           std::vector<EngineMessage>& messages, RowLines& lines) {
  const std::size_t count = records.size();
  errors_.resize(count);
  point_of_.resize(count);
  points_.resize(count);
  record_of_.resize(count);
  std::size_t read = 0;
  for (std::size_t record = 0; record < count; ++record) {
    // The reader leaves the error as it is on success, so one kept from the previous batch would
    // fail this record.
    errors_[record].clear();
    point_of_[record] = read;
    // A failed read leaves its slot to the next record: when the second of three fails, point_of_
    // is {0, 1, 1} and record_of_ starts {0, 2}.
    if (reader_.Read(records, record, points_[read], errors_[record])) record_of_[read++] = record;
  }
  outcomes_.resize(read);
  // Messages of earlier calls stay where they are; only those added from here on are sorted.
  const std::size_t first_message = messages.size();
  LineMessages line_messages(*this, records, messages);
  converter_.Convert(std::span(points_).first(read), outcomes_, line_messages);
  // The messages came stage by stage for all the points (each point's in
  // the order shown): in line order now.
  std::stable_sort(messages.begin() + static_cast<std::ptrdiff_t>(first_message), messages.end(),
                   [](const EngineMessage& a, const EngineMessage& b) { return a.line < b.line; });

  std::uint64_t failed = 0;
  for (std::size_t record = 0; record < count; ++record) {
    messages::Phrase& error = errors_[record];
    if (error.empty()) {
      const Outcome& outcome = outcomes_[point_of_[record]];
      if (outcome.converted()) {
        try {
          // A fault is thrown before anything is appended, so the failed row can still take this
          // place. Noting the lines after the write keeps such a row out of the other lists.
          writer_.WriteConverted(records, record, outcome.output, out);
          if (outcome.outside_area) lines.outside_area.push_back(records.Line(record));
          if (outcome.belt != conversion::BeltFit::kWithin) lines.outside_belt.push_back(records.Line(record));
          if (outcome.belt == conversion::BeltFit::kOutsideSwappedWithin) {
            lines.swapped_within_belt.push_back(records.Line(record));
          }
          continue;
        } catch (const geodesy::ArithmeticFault& fault) {
          error = conversion::FaultFailure(fault).Described();
        }
      } else {
        error = outcome.failure;
      }
    }
    writer_.WriteFailed(records, record, error.English(), out);
    lines.failed.push_back(records.Line(record));
    ++failed;
  }
  return failed;
}

}  // namespace kcoord::batch
