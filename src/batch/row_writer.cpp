#include "kcoord/batch/row_writer.hpp"

#include <algorithm>

#include "kcoord/csv/csv_writer.hpp"

namespace kcoord::batch {

RowWriter::RowWriter(const ColumnBinding& binding, const csv::CsvDialect& dialect, bool decimal_comma)
    : binding_(binding), dialect_(dialect), decimal_comma_(decimal_comma), output_fields_(binding.output_fields()) {}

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
  if (!decimal_comma_) {
    // The texts written where they stay, in the row. The separators of a
    // file never occur in the texts of numbers with a decimal point, so no
    // text needs quotes. The error cell is empty: the record end follows.
    // The row is the buffer's only once SetEnd() takes it: a row that does
    // not fit, or whose texts throw, leaves nothing behind.
    const csv::CsvCursor at = BeginRow(records, record, out);
    char* const room_end = out.room_end() - dialect_.record_end().size();
    if (char* end = conversion::WriteOutputPointTexts(at.to, room_end, output, ".", dialect_.separator)) {
      if (dialect_.crlf) *end++ = '\r';
      *end++ = '\n';
      out.SetEnd(end);
      return;
    }
  }
  // The texts are made where they are written from: no copy on the way.
  conversion::OutputTexts texts = conversion::OutputPointTexts(output, ".");
  if (decimal_comma_) {
    for (std::string& text : texts) std::replace(text.begin(), text.end(), '.', ',');
  }
  csv::CsvCursor at = BeginRow(records, record, out);
  csv::WriteCsvFields(out, at, texts, dialect_.separator);
  if (dialect_.crlf) *at.to++ = '\r';
  *at.to++ = '\n';
  out.SetEnd(at.to);
}

void RowWriter::WriteFailed(const csv::CsvRecords& records, std::size_t record, const std::string& error,
                            csv::TextBuffer& out) const {
  const char separator = dialect_.separator;
  csv::CsvCursor at = BeginRow(records, record, out);
  for (std::size_t i = 0; i < conversion::kOutputColumns.size(); ++i) *at.to++ = separator;
  csv::WriteCsvField(out, at, error, '\n', separator);
  if (dialect_.crlf) {
    at.to[-1] = '\r';
    *at.to++ = '\n';
  }
  out.SetEnd(at.to);
}

}  // namespace kcoord::batch
