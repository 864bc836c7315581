// The text of kcoord --help around CLI11's list of the options: the manual
// of the command, which help2man also makes the man page of.
#pragma once

namespace kcoord::cli {

/// What kcoord does and its usage forms, above the options.
extern const char* const kHelpDescription;

/// The systems, files, cells, dialects, output, single points and the exit
/// status, below the options.
extern const char* const kHelpFooter;

}  // namespace kcoord::cli
