// The error of a command line that asks for what kcoord cannot do.
#pragma once

#include <stdexcept>
#include <string>

namespace kcoord::cli {

/// A misuse of the command line (an unknown or missing system, a wrong
/// count of values for a point, -o with a point): the run stops before any
/// conversion, prints what() as one line and exits with status 2, as it
/// does for a csv::RunError of the input or the output.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kcoord::cli
