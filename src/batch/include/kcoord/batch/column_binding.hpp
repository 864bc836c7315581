// Which CSV columns feed which panel boxes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/batch/columns.hpp"

namespace batch {

/// A header column that feeds an input box.
struct BoundColumn {
  std::size_t column;  ///< position in the header, from 0
  BoxColumn input;
};

/// The columns of one input file, found by header name.
struct ColumnBinding {
  std::size_t header_fields = 0;
  std::vector<BoundColumn> inputs;           ///< coordinate columns present
  std::vector<std::size_t> copied_columns;   ///< every other column, in order
  std::vector<std::string> copied_names;     ///< their header texts

  /// The column name of an input box, or FieldName() of a box no column feeds.
  std::string ColumnOf(conversion::PanelField box) const;

  /// The fields of the output header and of every output row: the copied
  /// columns, the output columns and the error column.
  std::size_t output_fields() const { return copied_columns.size() + kOutputColumns.size() + 1; }
};

/// Binds `header` for a grid input (x, y) or a geographic one (lon, lat, or
/// the six lon_d ... lat_s); z is optional. Throws InputError for a missing
/// coordinate column, a coordinate column named twice, or a geographic
/// header with both forms.
ColumnBinding BindColumns(const std::vector<std::string_view>& header, bool geographic_input);

/// Appends the output header: the copied-through names, then the output
/// columns and the error column, output_fields() in all.
void AppendOutputHeader(const ColumnBinding& binding, std::string& out);

}  // namespace batch
