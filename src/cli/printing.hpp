// Numbers and lines as the command prints them, for --list and a single
// point.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "kcoord/batch/column_binding.hpp"

namespace kcoord::cli {

/// The general text of `value` with "." as the separator (15 significant
/// digits, as numtext::NumberText writes it).
std::string PlainNumber(double value);

/// The degrees of an angle of the tables, turned with the pi of every
/// conversion (geodesy::kPi, 3.14159265358979): what the calculator shows.
std::string DegreesWithSystemPi(double radians);

/// The degrees of an angle of the tables, turned with the full pi
/// (std::numbers::pi): PROJ turns them back with it into the same radians.
std::string DegreesWithFullPi(double radians);

/// What to do when the axes look swapped, as `axes` reads them: "--axes
/// survey reads x as the northing and y as the easting", or how to read them
/// without it.
std::string_view SwappedAxesHint(batch::Axes axes);

/// Prints `indent`, `name` padded to `name_width` columns (in bytes), a space
/// and `text` as one line.
void PrintNamedLine(std::FILE* out, std::string_view indent, int name_width, std::string_view name,
                    std::string_view text);

}  // namespace kcoord::cli
