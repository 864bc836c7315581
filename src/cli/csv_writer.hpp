// Writing CSV fields.
#pragma once

#include <string>
#include <string_view>

namespace cli {

/// Appends `field` to `out` as one CSV field: as it is, or in quotes with
/// its quotes doubled when it holds a comma, a quote, a CR or an LF.
void AppendCsvField(std::string& out, std::string_view field);

/// The separator between fields and the end of a record ("," and LF).
inline constexpr char kFieldSeparator = ',';
inline constexpr char kRecordEnd = '\n';

}  // namespace cli
