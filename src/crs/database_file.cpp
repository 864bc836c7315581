/*
 * Finds the proj.db that PROJ would open and explains in the user's terms why it cannot be used.
 * LocateDatabase walks PROJ's search path and checks the file before PROJ sees it. DatabaseFile
 * then reads the file over its own SQLite connection, and its checks build on TableNames, which is
 * where a file that is not SQLite or is damaged comes to light. Problems with the file itself end
 * as a DatabaseError that names the path.
 */
#include "database_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "kcoord/crs/crs_error.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::crs::detail {
namespace {

// The tables and views PROJ reads for what kcoord asks of it (CRSs, their
// parts and areas, the operations between them), with the tables under
// those views, and the two kcoord reads itself (extent, coordinate_system).
// Without one of them PROJ's lookups fail as if a CRS were missing.
constexpr std::array<std::string_view, 35> kTablesRead{
    "alias_name",
    "authority_to_authority_preference",
    "axis",
    "celestial_body",
    "compound_crs",
    "concatenated_operation",
    "concatenated_operation_step",
    "conversion",
    "conversion_method",
    "conversion_param",
    "conversion_table",
    "coordinate_operation_method",
    "coordinate_operation_view",
    "coordinate_operation_with_conversion_view",
    "coordinate_system",
    "crs_view",
    "ellipsoid",
    "extent",
    "geodetic_crs",
    "geodetic_datum",
    "geodetic_datum_ensemble_member",
    "grid_alternatives",
    "grid_transformation",
    "helmert_transformation",
    "helmert_transformation_table",
    "metadata",
    "other_transformation",
    "prime_meridian",
    "projected_crs",
    "scope",
    "supersession",
    "unit_of_measure",
    "usage",
    "vertical_crs",
    "vertical_datum",
};

constexpr std::string_view kLayoutKey = "DATABASE.LAYOUT.VERSION";

using messages::Message;

std::string Named(const std::string& path) { return Message("PROJ's database {0}", path); }

// SQLite refuses to close a connection that still has statements, so each Statement is local to a
// method and is finalized before database_ closes.
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { Proj().sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// "a directory" ... for what a proj.db that is no regular file is.
std::string FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return messages::Translated("a directory");
  if (S_ISFIFO(mode)) return messages::Translated("a named pipe (FIFO)");
  if (S_ISSOCK(mode)) return messages::Translated("a socket");
  if (S_ISCHR(mode)) return messages::Translated("a character device");
  if (S_ISBLK(mode)) return messages::Translated("a block device");
  return messages::Translated("no regular file");
}

// Where PROJ looks, as the message names it: the variable PROJ reads, or
// its own folders.
std::string SearchedPlace(const std::string& search_path) {
  // PROJ reads PROJ_LIB only when PROJ_DATA is not set at all.
  const char* const variable = std::getenv("PROJ_DATA") != nullptr ? "PROJ_DATA" : "PROJ_LIB";
  // A PROJ_DATA that is set but empty still hides PROJ_LIB; the message then falls back to the
  // search path.
  const char* const value = std::getenv(variable);
  if (value != nullptr && *value != '\0') return std::string(variable) + " (\"" + value + "\")";
  return Message("PROJ's folders (\"{0}\")", search_path);
}

// Refuses what PROJ could not open or read as a database, before it tries.
void CheckFile(const std::string& path, const struct stat& info) {
  // Tested before the open below, so that a directory or a FIFO is named as what it is.
  if (!S_ISREG(info.st_mode)) {
    throw DatabaseError(Message("{0} is {1}, not a file", Named(path), FileKind(info.st_mode)));
  }
  // Opening the file tests the real right to read it, which the mode bits alone do not tell.
  // O_NONBLOCK keeps the open from waiting for a writer should a FIFO have taken the file's place
  // since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw DatabaseError(Message("{0} cannot be read: {1}", Named(path), std::strerror(errno)));
  ::close(fd);
  if (info.st_size == 0) throw DatabaseError(Message("{0} is empty", Named(path)));
}

}  // namespace

// The first proj.db found decides: if CheckFile refuses it, the search does not go on to a later
// folder.
std::string LocateDatabase() {
  const std::string search_path = Proj().proj_info().searchpath;
  // The path is split at colons and empty parts are skipped: "/a::/b" gives "/a" (start 0, end 2),
  // an empty part at 3, then "/b" from 4 to the end. The <= lets the loop end by stepping one past
  // the size, and an empty path runs once and finds nothing.
  for (std::size_t start = 0; start <= search_path.size();) {
    const std::size_t end = std::min(search_path.find(':', start), search_path.size());
    const std::string folder = search_path.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    const std::string path = folder + "/proj.db";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      // Only a file or folder that does not exist moves the search on. Another error, such as a
      // folder without search permission, stops it, since a proj.db may be there.
      if (errno == ENOENT || errno == ENOTDIR) continue;
      throw DatabaseError(Message("{0} cannot be read: {1}", Named(path), std::strerror(errno)));
    }
    CheckFile(path, info);
    return path;
  }
  throw DatabaseError(Message("PROJ's database proj.db was not found in {0}; set PROJ_DATA to the folder that holds it",
                              SearchedPlace(search_path)));
}

DatabaseFile::DatabaseFile(const std::string& path) : path_(path) {
  sqlite3* opened = nullptr;
  const int status = Proj().sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  database_.reset(opened);  // SQLite makes one even when it fails, to be closed
  if (status != SQLITE_OK) {
    throw DatabaseError(Message("{0} cannot be opened: {1}", Named(path), Proj().sqlite3_errstr(status)));
  }
}

// SQL takes no parameter for a table's name, so `table` is joined into the statement and must be a
// fixed name from the code, as "extent" is. The code is bound as text.
bool DatabaseFile::Has(const char* table, int code) const {
  const std::string sql = std::string("SELECT 1 FROM ") + table + " WHERE auth_name = 'EPSG' AND code = ?1";
  sqlite3_stmt* prepared = nullptr;
  // A failed prepare leaves no statement to finalize. A missing table ends here too, as false.
  if (Proj().sqlite3_prepare_v2(database_.get(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) return false;
  const Statement statement(prepared);
  const std::string text = std::to_string(code);
  return Proj().sqlite3_bind_text(prepared, 1, text.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         Proj().sqlite3_step(prepared) == SQLITE_ROW;
}

std::vector<std::string> DatabaseFile::TableNames() const {
  sqlite3_stmt* prepared = nullptr;
  const int status = Proj().sqlite3_prepare_v2(
      database_.get(), "SELECT name FROM sqlite_master WHERE type IN ('table', 'view')", -1, &prepared, nullptr);
  // Holds null after a failed prepare, and then the finalizer is not called.
  const Statement statement(prepared);
  std::vector<std::string> names;
  // Starts as the status of the prepare, so that one chain of tests below covers both calls.
  // SQLite opens a file without reading it, so one that is no database is often noticed only at
  // the prepare.
  int step = status;
  if (status == SQLITE_OK) {
    while ((step = Proj().sqlite3_step(prepared)) == SQLITE_ROW) {
      // SQLite's text lasts only until the next step, so it is copied into the list at once.
      names.emplace_back(reinterpret_cast<const char*>(Proj().sqlite3_column_text(prepared, 0)));
    }
  }
  // SQLITE_DONE is the only good end; a list cut off by an error is not returned, as its absent
  // names would look like missing tables.
  if (step == SQLITE_DONE) return names;
  if (step == SQLITE_NOTADB) throw DatabaseError(Message("{0} is not a SQLite database", Named(path_)));
  // So does SQLite read a file cut short: its header counts more pages.
  if (step == SQLITE_CORRUPT) throw DatabaseError(Message("{0} is damaged or cut short", Named(path_)));
  throw DatabaseError(Message("{0} cannot be read: {1}", Named(path_), Proj().sqlite3_errmsg(database_.get())));
}

// Both parts are needed: if either row cannot be read the result is empty, even when the major
// number was found.
std::string DatabaseFile::LayoutVersion() const {
  std::string version;
  for (const char* part : {"MAJOR", "MINOR"}) {
    const std::string sql = "SELECT value FROM metadata WHERE key = '" + std::string(kLayoutKey) + "." + part + "'";
    sqlite3_stmt* prepared = nullptr;
    if (Proj().sqlite3_prepare_v2(database_.get(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) return {};
    const Statement statement(prepared);
    if (Proj().sqlite3_step(prepared) != SQLITE_ROW) return {};
    if (!version.empty()) version += '.';
    version += reinterpret_cast<const char*>(Proj().sqlite3_column_text(prepared, 0));
  }
  return version;
}

// Collects the missing names before throwing, so that one message lists them together, in the
// order of kTablesRead.
void DatabaseFile::RequireTables() const {
  const std::vector<std::string> names = TableNames();
  std::vector<std::string> missing;
  for (const std::string_view table : kTablesRead) {
    if (std::find(names.begin(), names.end(), table) == names.end()) missing.emplace_back(table);
  }
  if (missing.empty()) return;
  throw DatabaseError(messages::PluralMessage("{0} lacks the table {1} that PROJ reads",
                                              "{0} lacks the tables {1} that PROJ reads", missing.size(), Named(path_),
                                              messages::ListText(missing)));
}

// The tests run from the broadest cause to the narrowest. TableNames itself throws for a file that
// is not SQLite or is damaged, so the later tests can rely on a readable schema.
void DatabaseFile::ThrowRefusal(const std::string& proj_message) const {
  const std::vector<std::string> names = TableNames();
  if (names.empty()) {
    throw DatabaseError(Message("{0} is an empty SQLite database, without PROJ's tables", Named(path_)));
  }
  // Without the metadata table LayoutVersion would be empty as well, and the file would be taken
  // for one of another PROJ version; RequireTables below names the missing table instead.
  const bool has_metadata = std::find(names.begin(), names.end(), "metadata") != names.end();
  // PROJ compares the layout with the one it was built for, and says so.
  if (has_metadata && proj_message.find(kLayoutKey) != std::string::npos) {
    const std::string layout = LayoutVersion();
    if (layout.empty()) {
      throw DatabaseError(Message("{0} is from another PROJ version: it gives no layout version, which PROJ {1} does "
                                  "not read",
                                  Named(path_), Proj().proj_info().version));
    }
    throw DatabaseError(Message("{0} is from another PROJ version: its layout is {1}, which PROJ {2} does not read",
                                Named(path_), layout, Proj().proj_info().version));
  }
  // Returns only when the tables are all there; what is left is a cause that only PROJ's message
  // tells.
  RequireTables();
  throw DatabaseError(Message("PROJ cannot open its database {0}: {1}", path_, proj_message));
}

}  // namespace kcoord::crs::detail
