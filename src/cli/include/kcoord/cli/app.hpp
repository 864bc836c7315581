// The kcoord command.
#pragma once

namespace kcoord::cli {

/// Runs kcoord with the command-line arguments and returns the exit status:
/// 0 when every row converted, 1 when some failed, 2 for a usage, input or
/// output error (after one line on standard error).
int Run(int argc, const char* const* argv);

}  // namespace kcoord::cli
