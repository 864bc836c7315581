// PROJ's database as a file, for this layer's sources only: found where PROJ
// looks for it and checked before PROJ opens it, and read with a connection
// of its own when PROJ cannot use it, to tell the user why.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "proj_library.hpp"

namespace kcoord::crs::detail {

/// The proj.db PROJ would open: the first in the folders of its search path
/// (its user folder, then PROJ_DATA or else PROJ_LIB, or else the folder it
/// was installed with). Throws DatabaseError when there is none, or when it
/// is no regular file (a FIFO would hang PROJ's open), cannot be opened for
/// reading, or is empty.
std::string LocateDatabase();

/// A connection of its own to proj.db, for what PROJ's C interface does not
/// look up (areas and coordinate systems by code) and for the reason of a
/// failure. It reads the database's schema again (33 million instructions,
/// 4 ms): for errors only.
class DatabaseFile {
 public:
  /// Throws DatabaseError when the file cannot be opened.
  explicit DatabaseFile(const std::string& path);

  /// Whether `table` has a row of EPSG:`code`; false when it cannot say.
  bool Has(const char* table, int code) const;

  /// Throws DatabaseError, naming them, when tables or views that PROJ reads
  /// for kcoord are missing, or when the schema cannot be read.
  void RequireTables() const;

  /// Throws DatabaseError saying why PROJ refused to open the database with
  /// `proj_message`: not SQLite, damaged, empty, of another PROJ version,
  /// without PROJ's tables, or else PROJ's own words.
  [[noreturn]] void ThrowRefusal(const std::string& proj_message) const;

 private:
  struct Closer {
    void operator()(sqlite3* database) const { Proj().sqlite3_close(database); }
  };

  /// The names of the tables and views; throws DatabaseError when the file
  /// is no SQLite database or a damaged one.
  std::vector<std::string> TableNames() const;
  /// "1.2", as the metadata give DATABASE.LAYOUT.VERSION; empty without it.
  std::string LayoutVersion() const;

  std::string path_;
  std::unique_ptr<sqlite3, Closer> database_;
};

}  // namespace kcoord::crs::detail
