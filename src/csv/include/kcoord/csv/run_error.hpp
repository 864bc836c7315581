// The errors that stop a batch run.
#pragma once

#include <stdexcept>
#include <string>

namespace kcoord::csv {

/// A problem with the input or the output that stops the whole run (a row
/// that cannot be converted does not: it fails on its own). what() is one
/// line that names the file, and the line of the input where there is one.
class RunError : public std::runtime_error {
 public:
  explicit RunError(const std::string& message) : std::runtime_error(message) {}
};

/// The input cannot be used: a file that cannot be opened or read, malformed
/// CSV, a header without the coordinate columns.
class InputError : public RunError {
 public:
  using RunError::RunError;
};

/// The output cannot be made: a file that cannot be created, written,
/// flushed or put in place.
class OutputError : public RunError {
 public:
  using RunError::RunError;
};

}  // namespace kcoord::csv
