// One CSV row through the conversion pipeline.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/coordinate_cell.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/csv/csv_dialect.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "kcoord/csv/csv_writer.hpp"
#include "kcoord/batch/earth_area.hpp"
#include "kcoord/csv/text_buffer.hpp"
#include "kcoord/conversion/conversion_panel.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/crs/batch_converter.hpp"
#include "kcoord/crs/conversion_plan.hpp"
#include "kcoord/geodesy/message_sink.hpp"

namespace kcoord::batch {

/// A message of the engine about one row; the row keeps its result.
struct EngineMessage {
  std::uint64_t line;
  std::string text;

  friend bool operator==(const EngineMessage&, const EngineMessage&) = default;
};

/// How the rows of a file are read and written, beyond their columns.
struct RowOptions {
  csv::CsvDialect dialect;  ///< the separator and line end of the output rows
  /// The decimal marks of number cells: a comma as well where it separates
  /// no fields.
  DecimalMarks input_marks = DecimalMarks::kPoint;
  bool decimal_comma = false;  ///< output numbers with a decimal comma
  /// An empty x, y, lon, lat, lon_d or lat_d cell is the window's 0 rather
  /// than missing data that fails the row.
  bool empty_as_zero = false;
};

/// Converts rows of one input file. Between the calculator's own systems each
/// row's coordinate cells are read as the texts of the input boxes they feed
/// (conversion::ReadPoint), and the texts of the output boxes
/// (conversion::ResultTexts) become the row's output cells, as
/// cmdtrans_Click() on a fresh panel would give them, with the selections
/// looked up once. Through a crs::ConversionPlan the cells are typed into a
/// panel's input boxes and its output boxes become the cells. Holds the
/// texts of one row (and, through a plan, a panel and PROJ objects of its
/// own), so each thread needs its own converter.
///
/// Beyond the window's rules, a row fails when
///  - its field count is not the header's;
///  - its incoming error cell (ColumnBinding::error_column) holds a reason:
///    that reason again;
///  - a cell that needs a value is empty (`y: empty`), unless
///    RowOptions::empty_as_zero;
///  - on the calculator's own systems, its result is no position on the
///    earth (earth_area.hpp); PROJ judges its own results.
/// A lon or lat cell may hold degrees, minutes and seconds as one text
/// (ReadDmsText()), typed into the three boxes of its angle.
class RowConverter {
 public:
  RowConverter(const ColumnBinding& binding, conversion::CalculatorSystem from, conversion::CalculatorSystem to,
               const RowOptions& options = {});
  /// Converts through `plan` (an EPSG CRS on either side), which must
  /// outlive the converter. Throws crs::CrsError when PROJ cannot build its
  /// objects.
  RowConverter(const ColumnBinding& binding, const crs::ConversionPlan& plan, const RowOptions& options = {});
  RowConverter(const RowConverter&) = delete;
  RowConverter& operator=(const RowConverter&) = delete;

  /// Appends the output row of record `record` to `out`, of the binding's
  /// output_fields() whatever the record's own count, and the engine's
  /// messages about it to `messages`. Returns false when the row failed: its
  /// coordinate cells are then empty and its error cell says why.
  bool ConvertRecord(const csv::CsvRecords& records, std::size_t record, csv::TextBuffer& out,
                     std::vector<EngineMessage>& messages);

  /// The output rows of every record of `records`, as ConvertRecord()
  /// writes them, the input points of geodesy::kLanes records at a time
  /// through conversion::ProjectLanes. The
  /// lines of rows that converted outside kKoreaArea are appended to
  /// `outside_area_lines`; the engine's messages come in line order.
  /// Returns the number of failed rows. Not through a plan.
  std::uint64_t ConvertRecords(const csv::CsvRecords& records, csv::TextBuffer& out, std::vector<EngineMessage>& messages,
                               std::vector<std::uint64_t>& outside_area_lines);

  /// Runs the pipeline on record `record` and returns its error, empty when
  /// it converted; panel() then holds the output boxes.
  std::string Convert(const csv::CsvRecords& records, std::size_t record, std::vector<EngineMessage>& messages);

  /// Appends the output row of record `record` as ConvertRecord() writes
  /// it, once Convert() of it returned `error`.
  void WriteConverted(const csv::CsvRecords& records, std::size_t record, const std::string& error, csv::TextBuffer& out);

  /// Whether the rows go through a crs::ConversionPlan.
  bool through_proj() const { return proj_ != nullptr; }

  /// Whether the record converted last (by Convert() or ConvertRecord())
  /// lies outside the area: of use of PROJ's operation through a plan, else
  /// outside kKoreaArea, the area the calculator's systems are made for.
  /// False after a failed row.
  bool converted_outside_area() const { return converted_outside_area_; }

  /// Through a plan: the output rows of every record of `records`, as
  /// ConvertRecord() writes them, with PROJ's step run once on all of their
  /// points. The lines of rows that converted outside the area of use of
  /// PROJ's operation are appended to `outside_area_lines`; the engine's
  /// messages come in line order. Returns the number of failed rows.
  std::uint64_t ConvertRecordsThroughProj(const csv::CsvRecords& records, csv::TextBuffer& out,
                                          std::vector<EngineMessage>& messages,
                                          std::vector<std::uint64_t>& outside_area_lines);

  const conversion::ConversionPanel& panel() const { return panel_; }

 private:
  class Sink : public geodesy::MessageSink {
   public:
    void Show(std::string_view message) override { messages->push_back({line, std::string(message)}); }
    std::uint64_t line = 0;
    std::vector<EngineMessage>* messages = nullptr;
  };

  // A bound input column, the box it fills and that box's slot among the
  // input texts; for an angle text, the minute and second boxes and slots of
  // its angle too, and where the texts of a cell are made.
  struct Input {
    const BoundColumn* bound;
    std::size_t column;
    std::string* box;
    std::size_t slot;
    bool needs_value;
    std::optional<Axis> angle{};
    std::string* minutes = nullptr;
    std::string* seconds = nullptr;
    std::size_t minutes_slot = 0;
    std::size_t seconds_slot = 0;
    bool parts_typed = false;  // the minute and second boxes hold an angle text's parts
    std::string point_cell{};  // the cell with its decimal comma made a point
    DmsBoxTexts parts{};       // the parts of an angle text
  };

  // The texts of the boxes one cell feeds: its own box's, and for an angle
  // text the minute and second boxes' too.
  struct CellTexts {
    std::string_view box;
    bool angle_text = false;
  };

  // The row's error before its cells are read (a field count not the
  // header's, an incoming reason), else empty.
  [[gnu::always_inline]] inline std::string RowError(const csv::CsvRecords& records, std::size_t record,
                                                     std::size_t fields) const;
  // The texts `cell` gives the boxes of `input` (made in `input`, or the
  // cell itself); nothing when it is empty but needs a value.
  [[gnu::always_inline]] inline std::optional<CellTexts> TextsOfCell(Input& input, std::string_view cell);
  // Reads record `record`, of `fields` fields, into `typed`; returns the
  // error cell of a row that fails there, empty otherwise. Inline, as it is
  // most of the work of a row besides the pipeline.
  [[gnu::always_inline]] inline std::string ReadRow(const csv::CsvRecords& records, std::size_t record,
                                                    std::size_t fields, conversion::TypedInput& typed);
  // ReadRow, then the input stage's projection into `point`.
  std::string ReadRowPoint(const csv::CsvRecords& records, std::size_t record, std::size_t fields,
                           conversion::InputPoint& point);
  // The error cell of `failure` of record `record`, or empty.
  std::string ErrorOf(const std::optional<conversion::ConversionFailure>& failure, const csv::CsvRecords& records,
                      std::size_t record) const;
  // The output row of record `record` that converted to `output`; the
  // row's error, with nothing written, when that is no position on the
  // earth. Throws geodesy::ArithmeticFault.
  [[gnu::always_inline]] inline std::string WriteResult(const csv::CsvRecords& records, std::size_t record,
                                                        std::size_t fields, const conversion::OutputPoint& output,
                                                        csv::TextBuffer& out);
  // Whether the row converted last lies in kKoreaArea, as most rows do,
  // which makes it a place on the earth too.
  bool InArea() const { return kKoreaArea.Contains(shown_.lon_degrees, shown_.lat_degrees); }
  // For a row outside kKoreaArea: its error when it is no position on the
  // earth, else empty, and the row noted as outside the area.
  [[gnu::cold]] std::string OutsideAreaError(const conversion::OutputTexts& texts);
  // Through a plan: types the record's cells into the input boxes; the
  // row's error when it cannot be, else empty.
  std::string TypeFields(const csv::CsvRecords& records, std::size_t record, std::size_t fields);
  // An output row up to its output cells: the copied cells.
  [[gnu::always_inline]] inline csv::CsvCursor BeginRow(const csv::CsvRecords& records, std::size_t record,
                                                   std::size_t fields, csv::TextBuffer& out) const;
  // The output row of a record that converted: the copied cells, then
  // `texts` (the output texts, or pointers to them).
  template <typename Texts>
  [[gnu::always_inline]] inline void WriteRow(const csv::CsvRecords& records, std::size_t record, std::size_t fields,
                                              const Texts& texts, csv::TextBuffer& out) const;
  // The output row of a record that failed with `error`.
  void WriteFailedRow(const csv::CsvRecords& records, std::size_t record, std::size_t fields, const std::string& error,
                      csv::TextBuffer& out) const;
  // The output row of a record from the panel's output boxes (with a
  // decimal comma if asked), or of its `error`.
  void WriteBoxesRow(const csv::CsvRecords& records, std::size_t record, std::size_t fields, const std::string& error,
                     csv::TextBuffer& out);
  // Through a plan: the input stage of one record, queued as the next point
  // of proj_; its error, empty when queued.
  std::string AddThroughProj(const csv::CsvRecords& records, std::size_t record, std::size_t fields);
  // The errors of a failed row; out of line, as rows rarely fail.
  [[gnu::cold]] std::string FieldCountError(std::size_t fields) const;
  [[gnu::cold]] std::string EmptyCellError(const Input& input) const;
  [[gnu::cold]] std::string NoPositionError(std::string_view lon_text, std::string_view lat_text) const;
  [[gnu::cold]] std::string ErrorCell(const conversion::ConversionFailure& failure, const csv::CsvRecords& records,
                                      std::size_t record) const;

  const ColumnBinding& binding_;
  const RowOptions options_;
  conversion::Selections selections_;
  // The texts of the row at hand; a box no column feeds keeps an empty
  // text, which reads as the "0" an empty box is given.
  conversion::InputTexts texts_{};
  conversion::ConversionPanel panel_;  // for Convert() and a plan
  Sink sink_;
  conversion::Platform platform_;
  // The inputs, looked up once rather than per row, in the order the
  // pipeline reads them, so that the first empty one named is the one the
  // window would name; the panel's output boxes.
  std::vector<Input> inputs_;
  std::array<const std::string*, kOutputColumns.size()> output_boxes_;
  // The output texts with a decimal comma, for RowOptions::decimal_comma.
  std::array<std::string, kOutputColumns.size()> comma_texts_;
  std::size_t output_fields_;  // the binding's, held for the loop over rows
  conversion::ShownAngles shown_;   // the angles of the row converted last
  std::unique_ptr<crs::BatchConverter> proj_;  // through a plan only
  std::vector<std::string> row_errors_;        // of the records of one batch, through a plan
  bool converted_outside_area_ = false;
};

}  // namespace kcoord::batch
