// Converting one point given on the command line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kcoord/cli/file_conversion.hpp"
#include "kcoord/kcoord.hpp"

namespace kcoord::cli {

/// Converts the point `values` through `converter` and prints the output
/// boxes to `out`, one per line ("x", "y" for a grid output, "z", "lon" and
/// "lat" with their degrees, minutes and seconds), or with `as_csv` the
/// header and the row a file run with `csv` would write. The values are the
/// cells of one row: "x y [z]" for a grid input; "lon lat [z]" (decimal
/// degrees or angle texts) or "lon_d lon_m lon_s lat_d lat_m lat_s [z]" for
/// a geographic one, read as a file's. Engine messages, a failure and a
/// warning when it lies outside the area (ConversionInfo::outside_area) go to
/// `messages`. Returns 0, or 1 when the point failed; throws UsageError for
/// a wrong count of values.
int ConvertSinglePoint(const Converter& converter, const std::vector<std::string>& values, const CsvOptions& csv,
                       bool as_csv, std::FILE* out, std::FILE* messages);

}  // namespace kcoord::cli
