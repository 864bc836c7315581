#include "kcoord/batch/row_reader.hpp"

#include <algorithm>

namespace kcoord::batch {
namespace {

// The position of an input box in the order the input stage reads them.
int ReadingRank(conversion::PanelField box) {
  const auto& order = conversion::kReadingOrder;
  return static_cast<int>(std::find(order.begin(), order.end(), box) - order.begin());
}

// The reader needs no messages: reading numbers shows none.
class NoMessages final : public geodesy::MessageSink {
 public:
  void Show(std::string_view) override {}
};

}  // namespace

RowReader::RowReader(const ColumnBinding& binding, bool geographic_input, const ReadOptions& options)
    : binding_(binding), options_(options), geographic_(geographic_input) {
  for (const BoundColumn& bound : binding_.inputs) {
    Input input{.bound = &bound, .slot = conversion::InputSlot(bound.input.box)};
    const auto angle_of = [&](Axis axis, conversion::PanelField minutes, conversion::PanelField seconds) {
      input.angle = axis;
      input.minutes_slot = conversion::InputSlot(minutes);
      input.seconds_slot = conversion::InputSlot(seconds);
    };
    if (binding_.angle_texts && bound.input.box == box::kInputLonDegrees) {
      angle_of(Axis::kLongitude, box::kInputLonMinutes, box::kInputLonSeconds);
    } else if (binding_.angle_texts && bound.input.box == box::kInputLatDegrees) {
      angle_of(Axis::kLatitude, box::kInputLatMinutes, box::kInputLatSeconds);
    }
    inputs_.push_back(std::move(input));
  }
  std::stable_sort(inputs_.begin(), inputs_.end(), [](const Input& a, const Input& b) {
    return ReadingRank(a.bound->input.box) < ReadingRank(b.bound->input.box);
  });
}

messages::Phrase RowReader::FieldCountError(std::size_t fields) const {
  return messages::Phrase("the row has {0} fields, the header {1}", fields, binding_.header_fields);
}

messages::Phrase RowReader::ErrorCell(const conversion::ConversionFailure& failure, const csv::CsvRecords& records,
                                      std::size_t record) const {
  if (!failure.field) return failure.Described();
  const BoundColumn* bound = binding_.Feeding(*failure.field);
  if (!bound) return failure.Described();
  // The cell as written, not the box text made of it (a decimal comma made
  // a point, an angle text split).
  conversion::ConversionFailure shown = failure;
  shown.text = records.Field(record, bound->column);
  return shown.ReasonPhrase().About(bound->header_name);
}

bool RowReader::RowFails(const csv::CsvRecords& records, std::size_t record, messages::Phrase& error) const {
  const std::size_t fields = records.FieldCount(record);
  if (fields != binding_.header_fields) {
    error = FieldCountError(fields);
    return true;
  }
  if (binding_.error_column) {
    const std::string_view reason = records.Field(record, *binding_.error_column);
    if (!reason.empty()) {
      error = messages::Phrase::AsWritten(std::string(reason));
      return true;
    }
  }
  return false;
}

bool RowReader::Read(const csv::CsvRecords& records, std::size_t record, conversion::TypedInput& point,
                     messages::Phrase& error) {
  // Most rows have the header's fields and no error column to look at.
  if (records.FieldCount(record) != binding_.header_fields || binding_.error_column) {
    if (RowFails(records, record, error)) return false;
  }
  // Only the texts a column feeds are set; the others stay empty, which
  // reads as the "0" an empty box is given. A plain number in an angle's
  // column leaves its minutes and seconds empty.
  for (Input& input : inputs_) {
    std::string_view cell = records.Field(record, input.bound->column);
    if (cell.empty() && input.bound->needs_value && !options_.empty_as_zero) {
      error = messages::Phrase("empty").About(input.bound->header_name);
      return false;
    }
    if (options_.marks == DecimalMarks::kPointOrComma) cell = WithDecimalPoint(cell, options_.marks, input.point_cell);
    std::optional<DmsBoxTexts> parts;
    if (input.angle) parts = ReadDmsText(cell, *input.angle, options_.marks);
    if (parts) {
      input.parts = std::move(*parts);
      texts_[input.slot] = input.parts.degrees;
      texts_[input.minutes_slot] = input.parts.minutes;
      texts_[input.seconds_slot] = input.parts.seconds;
    } else {
      texts_[input.slot] = cell;
      if (input.angle) texts_[input.minutes_slot] = texts_[input.seconds_slot] = std::string_view();
    }
  }
  NoMessages no_messages;
  const conversion::Platform platform{".", no_messages};
  const auto failure = conversion::ReadTypedPoint(geographic_, texts_, platform, point);
  if (!failure) return true;
  error = ErrorCell(*failure, records, record);
  return false;
}

}  // namespace kcoord::batch
