// Which CSV columns feed which panel boxes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kcoord/conversion/columns.hpp"
#include "kcoord/csv/csv_dialect.hpp"
#include "kcoord/csv/run_error.hpp"

namespace kcoord::batch {

namespace box = conversion::box;

/// The columns of one text for each angle of the output, 127°00'10.40500"E,
/// written after lat_s when asked for (BindingOptions::dms_text).
inline constexpr std::array<std::string_view, 2> kDmsTextColumns{"lon_dms", "lat_dms"};

/// What the columns x and y of a grid hold, in and out.
enum class Axes {
  kEastingFirst,  ///< x the easting, y the northing: kcoord's own
  kSurvey,        ///< x the northing, y the easting, as Korean survey records write X and Y
};

/// A name Korean files give a column, and the usual name of that column.
struct KoreanColumnName {
  std::string_view name;
  std::string_view usual;
};

/// The names Korean files give the coordinate columns: the window's
/// captions (X-좌표(m), Z-값(m), 경도(degree)), their plain forms and the
/// words of survey sheets (표고, 높이), and the degree, minute and second
/// columns named after the angle (경도(도), 경도_분, ...). A header name is
/// one of them in any case and with every blank ignored ("x 좌표 (M)").
/// X is the usual x: the easting, unless the axes are the survey's (Axes).
inline constexpr std::array<KoreanColumnName, 37> kKoreanColumnNames{{
    {"X좌표", "x"},      {"X-좌표", "x"},      {"X좌표(m)", "x"},    {"X-좌표(m)", "x"},   {"X(m)", "x"},
    {"Y좌표", "y"},      {"Y-좌표", "y"},      {"Y좌표(m)", "y"},    {"Y-좌표(m)", "y"},   {"Y(m)", "y"},
    {"Z값", "z"},        {"Z-값", "z"},        {"Z값(m)", "z"},      {"Z-값(m)", "z"},     {"Z(m)", "z"},
    {"표고", "z"},       {"표고(m)", "z"},     {"높이", "z"},        {"높이(m)", "z"},
    {"경도", "lon"},     {"경도(degree)", "lon"}, {"위도", "lat"},   {"위도(degree)", "lat"},
    {"경도(도)", "lon_d"}, {"경도(분)", "lon_m"}, {"경도(초)", "lon_s"},
    {"위도(도)", "lat_d"}, {"위도(분)", "lat_m"}, {"위도(초)", "lat_s"},
    {"경도_도", "lon_d"}, {"경도_분", "lon_m"}, {"경도_초", "lon_s"},
    {"위도_도", "lat_d"}, {"위도_분", "lat_m"}, {"위도_초", "lat_s"},
    {"경도(°)", "lon"},  {"위도(°)", "lat"},
}};

/// A header without a coordinate column it needs, which no other
/// delimiter would find: what() names the column and every column the
/// header has, for a caller to add how to name others.
class MissingColumnError : public csv::InputError {
 public:
  using InputError::InputError;
};

/// A header column that feeds an input box.
struct BoundColumn {
  std::size_t column;  ///< position in the header, from 0
  conversion::BoxColumn input;     ///< the box, under the column's usual name
  std::string header_name;  ///< the column's own name, for messages
  /// An empty cell is missing data (x, y, lon, lat, lon_d, lat_d), not the
  /// window's 0 (minutes, seconds, z).
  bool needs_value = false;
};

/// Header names given for the coordinate columns (--x NAME, ...), by the
/// usual name of the column they replace: {"x", "Easting"}.
struct ColumnNames {
  std::vector<std::pair<std::string, std::string>> chosen;

  /// The name given for the column usually named `usual`, if any.
  std::optional<std::string_view> Chosen(std::string_view usual) const;
};

/// How a header is bound, beyond the input system.
struct BindingOptions {
  ColumnNames names;
  /// Copy the bound columns through as well, under names that no output
  /// column has: in_x, in_y, in_z, in_lon, ...
  bool keep_input = false;
  /// The separator the header was read with: a header that has the
  /// coordinate columns only when split at another one names that one.
  char separator = ',';
  /// The output has the kDmsTextColumns too.
  bool dms_text = false;
  /// What x and y hold, in the input and the output.
  Axes axes = Axes::kEastingFirst;
};

/// The columns of one input file, found by header name: without regard to
/// case or to blanks around a name ("X ", "Lon"), by the names of Korean
/// files (kKoreanColumnNames), or as named in BindingOptions::names.
struct ColumnBinding {
  std::size_t header_fields = 0;
  std::vector<BoundColumn> inputs;           ///< coordinate columns present
  /// lon and lat bound in decimal degrees: their cells may also hold
  /// degrees, minutes and seconds written as one text (coordinate_cell.hpp).
  bool angle_texts = false;
  /// An `error` column, as kcoord writes: a row with a reason there fails
  /// again with it, so that a failure is never turned into a point.
  std::optional<std::size_t> error_column;
  std::vector<std::size_t> copied_columns;   ///< the columns copied through, in order
  std::vector<std::string> copied_names;     ///< their names in the output header
  bool dms_text = false;                     ///< the kDmsTextColumns follow the output columns
  Axes axes = Axes::kEastingFirst;           ///< what x and y hold, in and out

  /// The column that feeds an input box (the minutes and seconds of an
  /// angle text: its column), or nothing.
  const BoundColumn* Feeding(conversion::PanelField box) const;

  /// The header name of the column that feeds an input box, or FieldName()
  /// of a box no column feeds.
  std::string ColumnOf(conversion::PanelField box) const;

  /// The columns of a result: conversion::kOutputColumns, and the
  /// kDmsTextColumns when asked for.
  std::size_t result_columns() const {
    return conversion::kOutputColumns.size() + (dms_text ? kDmsTextColumns.size() : 0);
  }

  /// The fields of the output header and of every output row: the copied
  /// columns, the result's columns and the error column.
  std::size_t output_fields() const { return copied_columns.size() + result_columns() + 1; }
};

/// Binds `header` for a grid input (x, y, which feed the boxes of the
/// easting and the northing as BindingOptions::axes says) or a geographic
/// one (lon, lat, or
/// the six lon_d ... lat_s; lon and lat when a header has both forms, as
/// kcoord's own output has); z is optional. Every other column is copied
/// through, but for those named like an output column (x, y, z, lon, lat,
/// lon_d ... lat_s, error; and in_x ... with keep_input), so that kcoord
/// reads its own output and a header never holds a name twice (nor lon_dms,
/// lat_dms with BindingOptions::dms_text). Throws csv::InputError for a
/// missing coordinate column (naming the --delimiter that would find it, if
/// one would; MissingColumnError when none would), a first line of values
/// rather than names (a file without a header), a coordinate column named
/// twice.
ColumnBinding BindColumns(const std::vector<std::string_view>& header, bool geographic_input,
                          const BindingOptions& options = {});

/// Appends the output header in `dialect` (its separator and line end; the
/// byte order mark is the file's): the copied-through names, then the
/// result's columns and the error column, output_fields() in all.
void AppendOutputHeader(const ColumnBinding& binding, std::string& out, const csv::CsvDialect& dialect = {});

}  // namespace kcoord::batch
