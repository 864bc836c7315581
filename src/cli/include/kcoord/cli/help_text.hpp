// The text of kcoord --help around CLI11's list of the options: the manual
// of the command, which help2man also makes the man pages of. Each text is
// English, to be translated where it is shown (messages::Translated()), and
// no line of it, English or translated, is wider than 80 columns.
#pragma once

#include <array>
#include <cstddef>

namespace kcoord::cli {

/// The usage forms, one a line, as help2man reads them for the synopsis.
extern const char* const kHelpUsage;

/// What kcoord does, between the usage forms and the options.
extern const char* const kHelpDescription;

inline constexpr std::size_t kHelpSectionCount = 9;

/// Below the options, each under its heading: the systems, the input, the
/// cells, the dialects, the output, single points, the exit status, the
/// environment and examples.
extern const std::array<const char*, kHelpSectionCount> kHelpSections;

}  // namespace kcoord::cli
