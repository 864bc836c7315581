// The command against PROJ's database as a user may have it broken: garbage,
// cut short, empty, from another PROJ version, unreadable, without a table,
// a FIFO or a folder, or nowhere to be found. Every command that needs it
// stops at once with the same line, naming the file and why. The broken
// copies are made in a scratch folder that PROJ_DATA (or PROJ_LIB) points
// to; the system's own database is only read, to be copied. And EPSG codes
// beyond any the database holds.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <proj.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "kcoord_process.hpp"

namespace kcoord::cli {
namespace {

namespace fs = std::filesystem;
using testing_support::KcoordTest;
using testing_support::ProcessResult;

constexpr std::chrono::seconds kPromptly{20};

// A stand-in for a user who may not read a file of mode 000, as root may.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// The proj.db PROJ uses for the tests themselves, to be copied.
fs::path SystemDatabase() {
  PJ_CONTEXT* context = proj_context_create();
  const char* path = proj_context_get_database_path(context);
  const fs::path database = path != nullptr ? path : "";
  proj_context_destroy(context);
  return database;
}

void Execute(const fs::path& database, const std::string& sql) {
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &connection), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(connection);
}

void CopyOfTheSystemDatabase(const fs::path& to) { fs::copy_file(SystemDatabase(), to); }

// The first `bytes` of the system's database.
void CutCopy(const fs::path& to, std::uintmax_t bytes) {
  CopyOfTheSystemDatabase(to);
  fs::resize_file(to, bytes);
}

void ChangedCopy(const fs::path& to, const std::string& sql) {
  CopyOfTheSystemDatabase(to);
  Execute(to, sql);
}

struct BrokenDatabaseCase {
  const char* name;
  /// Makes proj.db in the folder, or leaves it without one.
  std::function<void(const fs::path& proj_db)> prepare;
  /// The one line, "@" standing for the folder.
  std::string message;
  const char* variable = "PROJ_DATA";  ///< the one set to the folder; the other is unset
  bool unreadable = false;             ///< run as a user who may not read proj.db
};
void PrintTo(const BrokenDatabaseCase& c, std::ostream* os) { *os << c.name; }

const BrokenDatabaseCase kBrokenDatabaseCases[] = {
    {"garbage",
     [](const fs::path& proj_db) {
       std::string garbage(100000, '\0');
       for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7919 % 251);
       std::ofstream(proj_db, std::ios::binary) << garbage;
     },
     "PROJ's database @/proj.db is not a SQLite database"},
    {"a copy cut short", [](const fs::path& proj_db) { CutCopy(proj_db, 1 << 20); },
     "PROJ's database @/proj.db is damaged or cut short"},
    {"a copy cut inside its header", [](const fs::path& proj_db) { CutCopy(proj_db, 50); },
     "PROJ's database @/proj.db is damaged or cut short"},
    {"an empty file", [](const fs::path& proj_db) { std::ofstream{proj_db}; },
     "PROJ's database @/proj.db is empty"},
    {"an empty SQLite file", [](const fs::path& proj_db) { Execute(proj_db, "CREATE TABLE t(x); DROP TABLE t"); },
     "PROJ's database @/proj.db is an empty SQLite database, without PROJ's tables"},
    {"a layout of an older PROJ",
     [](const fs::path& proj_db) {
       ChangedCopy(proj_db, "UPDATE metadata SET value = 0 WHERE key = 'DATABASE.LAYOUT.VERSION.MINOR'");
     },
     "PROJ's database @/proj.db is from another PROJ version: its layout is 1.0, which PROJ " +
         std::string(proj_info().version) + " does not read"},
    {"a layout of a newer PROJ",
     [](const fs::path& proj_db) {
       ChangedCopy(proj_db, "UPDATE metadata SET value = 9 WHERE key = 'DATABASE.LAYOUT.VERSION.MAJOR';"
                            "UPDATE metadata SET value = 0 WHERE key = 'DATABASE.LAYOUT.VERSION.MINOR'");
     },
     "PROJ's database @/proj.db is from another PROJ version: its layout is 9.0, which PROJ " +
         std::string(proj_info().version) + " does not read"},
    {"a copy without the table of projected CRSs",
     [](const fs::path& proj_db) { ChangedCopy(proj_db, "DROP TABLE projected_crs"); },
     "PROJ's database @/proj.db lacks the table projected_crs that PROJ reads"},
    {"a copy without the tables of areas and Helmert transformations",
     [](const fs::path& proj_db) { ChangedCopy(proj_db, "DROP TABLE helmert_transformation_table; DROP TABLE usage; DROP TABLE extent"); },
     "PROJ's database @/proj.db lacks the tables extent, helmert_transformation_table and usage that PROJ reads"},
    {"a copy the user may not read",
     [](const fs::path& proj_db) {
       CopyOfTheSystemDatabase(proj_db);
       fs::permissions(proj_db, fs::perms::none);
     },
     "PROJ's database @/proj.db cannot be read: Permission denied", "PROJ_DATA", true},
    {"a FIFO", [](const fs::path& proj_db) { ASSERT_EQ(::mkfifo(proj_db.c_str(), 0644), 0); },
     "PROJ's database @/proj.db is a named pipe (FIFO), not a file"},
    {"a link to a FIFO",
     [](const fs::path& proj_db) {
       ASSERT_EQ(::mkfifo((proj_db.parent_path() / "pipe").c_str(), 0644), 0);
       fs::create_symlink("pipe", proj_db);
     },
     "PROJ's database @/proj.db is a named pipe (FIFO), not a file"},
    {"a folder", [](const fs::path& proj_db) { fs::create_directory(proj_db); },
     "PROJ's database @/proj.db is a directory, not a file"},
    {"none in PROJ_DATA", [](const fs::path&) {},
     "PROJ's database proj.db was not found in PROJ_DATA (\"@\"); set PROJ_DATA to the folder that holds it"},
    {"none in PROJ_LIB", [](const fs::path&) {},
     "PROJ's database proj.db was not found in PROJ_LIB (\"@\"); set PROJ_DATA to the folder that holds it",
     "PROJ_LIB"},
    {"garbage in PROJ_LIB", [](const fs::path& proj_db) { std::ofstream(proj_db) << "not a database\n"; },
     "PROJ's database @/proj.db is not a SQLite database", "PROJ_LIB"},
};

// A command that needs PROJ's database, and what it leaves behind it.
struct DatabaseCommand {
  const char* name;
  std::vector<std::string> arguments;
};

const DatabaseCommand kDatabaseCommands[] = {
    {"a point in an EPSG CRS", {"--from", "epsg:5186", "--to", "wgs84:geo", "200000", "500000"}},
    {"a file into an EPSG CRS", {"--from", "bessel:tm-central", "--to", "epsg:5186", "in.csv", "-o", "out.csv"}},
    {"the steps between two EPSG CRSs", {"--from", "epsg:5174", "--to", "epsg:5186", "--explain"}},
    {"the list", {"--list"}},
};

class BrokenDatabases : public KcoordTest, public testing::WithParamInterface<BrokenDatabaseCase> {
 protected:
  // Whether kcoord can be run as kOtherUser from the scratch folder: the
  // binary and the folder must be reachable for that user.
  bool OtherUserCanRunKcoord() const {
    const pid_t probe = ::fork();
    if (probe == 0) {
      const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0;
      ::_exit(dropped && ::access(KCOORD_BINARY, X_OK) == 0 && ::access(directory().c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(probe, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

TEST_P(BrokenDatabases, StopEveryCommandThatNeedsItWithOneLineNamingTheFile) {
  const BrokenDatabaseCase& c = GetParam();
  const bool as_other_user = c.unreadable && ::geteuid() == 0;
  if (as_other_user) {
    fs::permissions(directory(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    if (!OtherUserCanRunKcoord()) {
      GTEST_SKIP() << "root reads a file of mode 000, and user " << kOtherUser
                   << " cannot run " KCOORD_BINARY " from the scratch folder to stand in for a user who cannot";
    }
  }
  const fs::path folder = Path("proj-data");
  fs::create_directory(folder);
  c.prepare(folder / "proj.db");
  ASSERT_FALSE(HasFailure()) << "the broken database was not made";
  WriteFile("in.csv", "id,x,y\nP1,200000,500000\n");
  const std::string folder_text = folder.string();
  const std::string user_data = Path("user-data").string();
  std::string message = "kcoord: " + c.message + "\n";
  message.replace(message.find('@'), 1, folder_text);

  for (const DatabaseCommand& command : kDatabaseCommands) {
    SCOPED_TRACE(command.name);
    const ProcessResult result = Finish(Start(command.arguments, "", [&] {
      ::unsetenv("PROJ_DATA");
      ::unsetenv("PROJ_LIB");
      ::setenv(c.variable, folder_text.c_str(), 1);
      // PROJ looks in the user's own folder first.
      ::setenv("XDG_DATA_HOME", user_data.c_str(), 1);
      if (as_other_user && (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)) {
        ::_exit(126);
      }
    }, kPromptly));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, message);
    EXPECT_EQ(result.out.find("Official Korean CRSs"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(Path("out.csv")));
  }
}

INSTANTIATE_TEST_SUITE_P(Hardening, BrokenDatabases, testing::ValuesIn(kBrokenDatabaseCases), test_support::CaseName());

// ---------------------------------------------------------------------------
// EPSG codes of any length are numbers: beyond the database's, they name no
// CRS in it.

struct LargeCodeCase {
  const char* name;
  const char* system;
  std::string message;
};
void PrintTo(const LargeCodeCase& c, std::ostream* os) { *os << c.name; }

const LargeCodeCase kLargeCodeCases[] = {
    {"the largest int", "epsg:2147483647", "kcoord: no CRS EPSG:2147483647 in PROJ's database\n"},
    {"one beyond the largest int", "epsg:2147483648", "kcoord: no CRS EPSG:2147483648 in PROJ's database\n"},
    {"twenty digits", "EPSG:99999999999999999999", "kcoord: no CRS EPSG:99999999999999999999 in PROJ's database\n"},
};

class LargeEpsgCodes : public KcoordTest, public testing::WithParamInterface<LargeCodeCase> {};

TEST_P(LargeEpsgCodes, NameNoCrsOfTheDatabase) {
  const ProcessResult result = Run({"--from", GetParam().system, "--to", "wgs84:geo", "200000", "500000"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, GetParam().message);
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Hardening, LargeEpsgCodes, testing::ValuesIn(kLargeCodeCases), test_support::CaseName());

class PaddedEpsgCodes : public KcoordTest {};

TEST_F(PaddedEpsgCodes, AreReadBeyondNineDigits) {
  const ProcessResult padded = Run({"--from", "epsg:0000000000005186", "--to", "wgs84:geo", "200000", "500000"});
  const ProcessResult plain = Run({"--from", "epsg:5186", "--to", "wgs84:geo", "200000", "500000"});
  EXPECT_EQ(padded.status, 0) << padded.err;
  EXPECT_EQ(padded.out, plain.out);
}

}  // namespace
}  // namespace kcoord::cli
