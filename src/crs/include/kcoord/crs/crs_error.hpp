// Why an EPSG name cannot be used.
#pragma once

#include <stdexcept>
#include <string>

namespace kcoord::crs {

/// One line for the user that names the code and what is wrong with it,
/// e.g. "EPSG:1135 is an area, not a coordinate reference system".
class CrsError : public std::runtime_error {
 public:
  explicit CrsError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kcoord::crs
