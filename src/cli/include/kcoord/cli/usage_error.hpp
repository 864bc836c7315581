// The error that ends a run with exit status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace cli {

/// A usage or input error (unknown system, missing column, unreadable file,
/// malformed CSV, failed write): the run stops, prints what() as one line
/// and exits with status 2, leaving no output file behind.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace cli
