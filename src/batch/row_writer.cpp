#include "kcoord/batch/row_writer.hpp"

#include <algorithm>

#include "kcoord/csv/csv_writer.hpp"

namespace kcoord::batch {

namespace {

constexpr std::string_view kDecimalPoint = ".";

// The DMS text of the angle whose split `texts` hold at the output boxes
// `degrees`, `minutes` and `seconds`.
std::string DmsText(const conversion::OutputTexts& texts, conversion::PanelField degrees,
                    conversion::PanelField minutes, conversion::PanelField seconds, int seconds_decimals,
                    char positive, char negative) {
  const auto text = [&texts](conversion::PanelField box) { return texts[conversion::OutputSlot(box)]; };
  return numtext::HemisphereDmsText(
      numtext::MagnitudeOfSplit(text(degrees), text(minutes), text(seconds), seconds_decimals), positive, negative);
}

}  // namespace

RowWriter::RowWriter(const ColumnBinding& binding, const csv::CsvDialect& dialect, bool decimal_comma,
                     int seconds_decimals)
    : binding_(binding),
      dialect_(dialect),
      decimal_comma_(decimal_comma),
      seconds_decimals_(seconds_decimals),
      window_texts_(!decimal_comma && seconds_decimals == numtext::kSecondsDecimals && !binding.dms_text),
      output_fields_(binding.output_fields()) {}

const conversion::OutputPoint& RowWriter::Shown(const conversion::OutputPoint& output,
                                                conversion::OutputPoint& swapped) const {
  if (binding_.axes != Axes::kSurvey || !output.grid) return output;
  swapped = output;
  swapped.grid = geodesy::GridCoordinate{output.grid->y, output.grid->x};
  return swapped;
}

conversion::OutputTexts RowWriter::Texts(const conversion::OutputPoint& output) const {
  conversion::OutputPoint swapped;
  return conversion::OutputPointTexts(Shown(output, swapped), kDecimalPoint, seconds_decimals_);
}

csv::CsvCursor RowWriter::BeginRow(const csv::CsvRecords& records, std::size_t record, csv::TextBuffer& out) const {
  const char separator = dialect_.separator;
  const std::size_t fields = records.FieldCount(record);
  // One field's room more than the fields, for a record end of two bytes.
  csv::CsvCursor at = csv::BeginCsvRecord(out, output_fields_ + 1);
  for (const std::size_t column : binding_.copied_columns) {
    csv::WriteCsvField(out, at, column < fields ? records.Field(record, column) : std::string_view(), separator,
                       separator);
  }
  return at;
}

void RowWriter::WriteConverted(const csv::CsvRecords& records, std::size_t record,
                               const conversion::OutputPoint& output, csv::TextBuffer& out) {
  if (window_texts_) {
    conversion::OutputPoint swapped;
    const conversion::OutputPoint& shown = Shown(output, swapped);
    // The texts written where they stay, in the row. The separators of a
    // file never occur in the texts of numbers with a decimal point, so no
    // text needs quotes. The error cell is empty: the record end follows.
    // The row is the buffer's only once SetEnd() takes it: a row that does
    // not fit, or whose texts throw, leaves nothing behind.
    const csv::CsvCursor at = BeginRow(records, record, out);
    char* const room_end = out.room_end() - dialect_.record_end().size();
    if (char* end = conversion::WriteOutputPointTexts(at.to, room_end, shown, kDecimalPoint, dialect_.separator)) {
      if (dialect_.crlf) *end++ = '\r';
      *end++ = '\n';
      out.SetEnd(end);
      return;
    }
  }
  // The texts are made where they are written from: no copy on the way.
  conversion::OutputTexts texts = Texts(output);
  std::array<std::string, kDmsTextColumns.size()> dms_texts;
  if (binding_.dms_text) {
    dms_texts = {DmsText(texts, box::kOutputLonDegrees, box::kOutputLonMinutes, box::kOutputLonSeconds,
                         seconds_decimals_, 'E', 'W'),
                 DmsText(texts, box::kOutputLatDegrees, box::kOutputLatMinutes, box::kOutputLatSeconds,
                         seconds_decimals_, 'N', 'S')};
  }
  if (decimal_comma_) {
    for (std::string& text : texts) std::replace(text.begin(), text.end(), '.', ',');
    for (std::string& text : dms_texts) std::replace(text.begin(), text.end(), '.', ',');
  }
  csv::CsvCursor at = BeginRow(records, record, out);
  csv::WriteCsvFields(out, at, texts, dialect_.separator);
  if (binding_.dms_text) {
    for (const std::string& text : dms_texts) csv::WriteCsvField(out, at, text, dialect_.separator, dialect_.separator);
  }
  if (dialect_.crlf) *at.to++ = '\r';
  *at.to++ = '\n';
  out.SetEnd(at.to);
}

void RowWriter::WriteFailed(const csv::CsvRecords& records, std::size_t record, const std::string& error,
                            csv::TextBuffer& out) const {
  const char separator = dialect_.separator;
  csv::CsvCursor at = BeginRow(records, record, out);
  for (std::size_t i = 0; i < binding_.result_columns(); ++i) *at.to++ = separator;
  csv::WriteCsvField(out, at, error, '\n', separator);
  if (dialect_.crlf) {
    at.to[-1] = '\r';
    *at.to++ = '\n';
  }
  out.SetEnd(at.to);
}

}  // namespace kcoord::batch
