// Writing CSV fields.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cli {

/// Appends `field` to `out` as one CSV field: as it is, or in quotes with
/// its quotes doubled when it holds a comma, a quote, a CR or an LF.
void AppendCsvField(std::string& out, std::string_view field);

/// Appends one CSV record to `out`: the fields, each as AppendCsvField
/// writes it, separated by commas and ended by an LF.
void AppendCsvRecord(std::string& out, std::span<const std::string_view> fields);

/// The separator between fields and the end of a record ("," and LF).
inline constexpr char kFieldSeparator = ',';
inline constexpr char kRecordEnd = '\n';

}  // namespace cli
