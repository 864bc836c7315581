#include "kcoord/batch/column_binding.hpp"

#include <algorithm>
#include <optional>
#include <span>

#include "kcoord/batch/batch_error.hpp"
#include "kcoord/batch/csv_writer.hpp"

namespace batch {
namespace {

std::string ListNames(std::span<const BoxColumn> columns) {
  std::string names;
  for (const BoxColumn& column : columns) {
    if (!names.empty()) names += ',';
    names += column.name;
  }
  return names;
}

// The position of `name` in the header, if present; a coordinate column
// named twice leaves no way to tell which one is meant.
std::optional<std::size_t> FindColumn(const std::vector<std::string_view>& header, std::string_view name) {
  const auto first = std::find(header.begin(), header.end(), name);
  if (first == header.end()) return std::nullopt;
  if (std::find(first + 1, header.end(), name) != header.end()) {
    throw InputError("the header names column \"" + std::string(name) + "\" twice");
  }
  return static_cast<std::size_t>(first - header.begin());
}

bool AnyPresent(const std::vector<std::string_view>& header, std::span<const BoxColumn> columns) {
  return std::any_of(columns.begin(), columns.end(),
                     [&](const BoxColumn& column) { return FindColumn(header, column.name).has_value(); });
}

// Binds every column of `form`, all of which must be present.
void BindForm(const std::vector<std::string_view>& header, std::span<const BoxColumn> form, std::string_view needs,
              ColumnBinding& binding) {
  for (const BoxColumn& column : form) {
    const auto found = FindColumn(header, column.name);
    if (!found) {
      throw InputError("the header has no column \"" + std::string(column.name) + "\" (" + std::string(needs) + ")");
    }
    binding.inputs.push_back({*found, column});
  }
}

}  // namespace

std::string ColumnBinding::ColumnOf(conversion::PanelField box) const {
  for (const BoundColumn& bound : inputs) {
    if (bound.input.box == box) return std::string(bound.input.name);
  }
  return conversion::FieldName(box);
}

ColumnBinding BindColumns(const std::vector<std::string_view>& header, bool geographic_input) {
  ColumnBinding binding;
  binding.header_fields = header.size();
  if (!geographic_input) {
    BindForm(header, kGridColumns, "a grid input needs x,y", binding);
  } else {
    const std::string needs =
        "a geographic input needs " + ListNames(kDecimalDegreeColumns) + " or " + ListNames(kDmsColumns);
    const bool dms = AnyPresent(header, kDmsColumns);
    if (dms && AnyPresent(header, kDecimalDegreeColumns)) {
      throw InputError("the header has both " + ListNames(kDecimalDegreeColumns) + " and " +
                       ListNames(kDmsColumns) + " columns; keep one form");
    }
    if (dms) {
      BindForm(header, kDmsColumns, needs, binding);
    } else {
      BindForm(header, kDecimalDegreeColumns, needs, binding);
    }
  }
  if (const auto z = FindColumn(header, kHeightColumn.name)) binding.inputs.push_back({*z, kHeightColumn});

  for (std::size_t column = 0; column < header.size(); ++column) {
    const bool bound = std::any_of(binding.inputs.begin(), binding.inputs.end(),
                                   [&](const BoundColumn& input) { return input.column == column; });
    if (!bound) {
      binding.copied_columns.push_back(column);
      binding.copied_names.emplace_back(header[column]);
    }
  }
  return binding;
}

void AppendOutputHeader(const ColumnBinding& binding, std::string& out) {
  for (const std::string& name : binding.copied_names) {
    AppendCsvField(out, name);
    out += kFieldSeparator;
  }
  for (const BoxColumn& column : kOutputColumns) {
    out += column.name;
    out += kFieldSeparator;
  }
  out += kErrorColumn;
  out += kRecordEnd;
}

}  // namespace batch
