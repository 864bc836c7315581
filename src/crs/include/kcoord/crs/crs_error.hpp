// Why an EPSG name, or PROJ's database, cannot be used.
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

/// PROJ's database cannot be used, whichever code was asked for: one line
/// that names the file (or where it was looked for) and why, e.g.
/// "PROJ's database /usr/share/proj/proj.db is not a SQLite database".
class DatabaseError : public CrsError {
 public:
  using CrsError::CrsError;
};

}  // namespace kcoord::crs
