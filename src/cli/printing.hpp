// Numbers and lines as the command prints them, for --list and a single
// point, and its messages.
#pragma once

#include <cstdint>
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
std::string SwappedAxesHint(batch::Axes axes);

/// Prints `indent`, `name` padded to `name_width` columns (in bytes), a space
/// and `text` as one line.
void PrintNamedLine(std::FILE* out, std::string_view indent, int name_width, std::string_view name,
                    std::string_view text);

/// Prints "kcoord: " and `message` as one line.
void PrintMessage(std::FILE* out, const std::string& message);

/// "2 of 5 rows failed; see their error column", in the user's language.
std::string FailedRowsSummary(std::uint64_t failed_rows, std::uint64_t rows);

/// "2 of 5 rows failed (lines 3, 5); see their error column", in the user's
/// language: the summary of a file, which names the first failed `lines`.
std::string FailedRowsSummary(std::uint64_t failed_rows, std::uint64_t rows, const std::string& lines);

/// `text` as a warning, in the user's language: "warning: " and `text`.
std::string Warning(const std::string& text);

/// `text` as a note, in the user's language: "note: " and `text`.
std::string Note(const std::string& text);

}  // namespace kcoord::cli
