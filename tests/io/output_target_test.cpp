// Where output names lead: the process's own descriptors in every
// spelling, symbolic links followed to the file they point to, and the
// names refused before any input is read. Resolving only looks: names under
// /dev and /proc are safe to try.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/io/output_target.hpp"
#include "scratch_folder.hpp"

namespace kcoord::io {
namespace {

using Kind = OutputTarget::Kind;

// Both descriptors are open on one file, "writable", so they differ in access mode alone. The
// tests spell their numbers into names such as "/dev/fd/5", so the case tables have to be built
// inside the test bodies, once SetUp has run.
class OutputTargetTest : public test_support::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // Has to come before the read-only open, which lacks O_CREAT and would fail on a missing file.
    writable_ = ::open(Path("writable").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    read_only_ = ::open(Path("writable").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writable_, 0);
    ASSERT_GE(read_only_, 0);
  }
  void TearDown() override {
    ::close(writable_);
    ::close(read_only_);
    ScratchFolderTest::TearDown();
  }

  // `target` is stored as given, so a relative one is read from the link's own folder, not the
  // working directory, and it may name nothing yet. A failed ASSERT leaves only this function; the
  // calling case runs on.
  void Link(const std::string& name, const std::string& target) const {
    ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0) << name;
  }

  // Each "@" of `text` as the scratch folder; "@name" names a file in it.
  std::string Named(std::string text) const {
    const std::string folder = directory().string();
    for (std::size_t at = 0; (at = text.find('@', at)) != std::string::npos;) {
      // A "@" at the end or before ":" is the bare folder, as in "cannot write @: it is a
      // directory"; otherwise a "/" follows it. With the folder /tmp/s, "@new.csv" becomes
      // "/tmp/s/new.csv".
      const bool file = at + 1 < text.size() && text[at + 1] != ':';
      text.replace(at, 1, file ? folder + "/" : folder);
      // Steps over the inserted folder, so that a "@" in the folder's own path is not replaced
      // again.
      at += folder.size();
    }
    return text;
  }

  // Empties the scratch folder but for the file the descriptors are open on.
  void Clear() const {
    for (const std::string& name : Files()) {
      // remove_all takes a folder with its contents but removes a link itself, not what it points
      // to, so a link to "." leaves the scratch folder standing.
      if (name != "writable") std::filesystem::remove_all(Path(name));
    }
  }

  int writable_ = -1;
  int read_only_ = -1;
};

struct Case {
  const char* title;
  // Empty where the case needs nothing made; the loop tests for that, since calling an empty
  // std::function throws.
  std::function<void()> prepare;
  std::string name;
  Kind kind;
  std::string path;  ///< kOpened, kReplaced
  int descriptor;    ///< kDescriptor; -2 for the test's writable descriptor
  mode_t existing_mode;  ///< kReplaced of an existing file; 0 for a new one
};

struct Refusal {
  const char* title;
  std::function<void()> prepare;
  std::string name;
  std::string message;  ///< "@" stands for the scratch folder
};

// Negative, so it cannot equal a real descriptor number; the check puts writable_ in its place.
constexpr int kWritable = -2;

std::string Fd(int descriptor) { return std::to_string(descriptor); }

TEST_F(OutputTargetTest, NamesLeadToTheirTargets) {
  const std::string w = Fd(writable_);
  const std::vector<Case> cases{
      {"standard output as a dash", {}, "-", Kind::kDescriptor, "", STDOUT_FILENO, 0},
      {"/dev/stdout", {}, "/dev/stdout", Kind::kDescriptor, "", STDOUT_FILENO, 0},
      {"/dev/fd/N", {}, "/dev/fd/" + w, Kind::kDescriptor, "", kWritable, 0},
      {"/proc/self/fd/N", {}, "/proc/self/fd/" + w, Kind::kDescriptor, "", kWritable, 0},
      {"/proc/thread-self/fd/N", {}, "/proc/thread-self/fd/" + w, Kind::kDescriptor, "", kWritable, 0},
      {"/proc/PID/fd/N", {}, "/proc/" + Fd(::getpid()) + "/fd/" + w, Kind::kDescriptor, "", kWritable, 0},
      {"a link to /proc/self/fd/N", [&] { Link("out", "/proc/self/fd/" + w); }, "@out",
       Kind::kDescriptor, "", kWritable, 0},
      {"a link to a link to /dev/stdout",
       [this] {
         Link("first", "second");
         Link("second", "/dev/stdout");
       },
       "@first", Kind::kDescriptor, "", STDOUT_FILENO, 0},
      {"a new file", {}, "@new.csv", Kind::kReplaced, "@new.csv", 0, 0},
      {"an existing file keeps its mode",
       [this] {
         WriteFile("private.csv", "old\n");
         ::chmod(Path("private.csv").c_str(), 0640);
       },
       "@private.csv", Kind::kReplaced, "@private.csv", 0, 0640},
      {"a link to a file",
       [this] {
         WriteFile("target.csv", "old\n");
         ::chmod(Path("target.csv").c_str(), 0600);
         // Both expectations are the target's: its path, and the mode 0600 set on it rather than
         // the link's own.
         Link("link.csv", "target.csv");
       },
       "@link.csv", Kind::kReplaced, "@target.csv", 0, 0600},
      {"a dangling link", [this] { Link("link.csv", "missing.csv"); }, "@link.csv",
       Kind::kReplaced, "@missing.csv", 0, 0},
      {"a relative link in another folder",
       [this] {
         std::filesystem::create_directory(Path("sub"));
         std::filesystem::create_directory(Path("data"));
         // The expected path is the link's folder joined with the link's text,
         // "sub/../data/target.csv", with the ".." kept. Nothing is made in "data", so the target
         // counts as a new file.
         Link("sub/link.csv", "../data/target.csv");
       },
       "@sub/link.csv", Kind::kReplaced, "@sub/../data/target.csv", 0, 0},
      {"a chain of links, one absolute",
       [this] {
         WriteFile("target.csv", "old\n");
         ::chmod(Path("target.csv").c_str(), 0644);
         Link("first.csv", Path("second.csv"));
         Link("second.csv", "target.csv");
       },
       "@first.csv", Kind::kReplaced, "@target.csv", 0, 0644},
      {"a FIFO", [this] { ::mkfifo(Path("fifo").c_str(), 0600); }, "@fifo", Kind::kOpened,
       "@fifo", 0, 0},
      {"a link to a FIFO",
       [this] {
         ::mkfifo(Path("fifo").c_str(), 0600);
         Link("link", "fifo");
       },
       "@link", Kind::kOpened, "@fifo", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The cases share one folder and reuse names: without this, the dangling link's symlink call
    // would fail because "link.csv" is left from the case before.
    Clear();
    if (c.prepare) c.prepare();
    const OutputTarget target = ResolveOutputTarget(Named(c.name));
    EXPECT_EQ(target.kind, c.kind);
    if (c.kind == Kind::kDescriptor) {
      EXPECT_EQ(target.descriptor, c.descriptor == kWritable ? writable_ : c.descriptor);
      continue;
    }
    EXPECT_EQ(target.path, Named(c.path));
    if (c.kind != Kind::kReplaced) continue;
    // A mode of 0 in the table means that `existing` must be empty, and 0640 that it must hold a
    // value. A mismatch ends the whole test, later cases included.
    ASSERT_EQ(target.existing.has_value(), c.existing_mode != 0);
    if (!target.existing) continue;
    EXPECT_EQ(target.existing->mode, c.existing_mode);
    EXPECT_EQ(target.existing->owner, ::geteuid());
    EXPECT_EQ(target.existing->group, ::getegid());
  }
}

TEST_F(OutputTargetTest, UnusableNamesAreRefusedNamingThem) {
  // Each message carries the name as it was asked for, even where a link led elsewhere: "@link"
  // stays "@link", not the descriptor behind it. The endings after the colon include the system's
  // English error texts, so they depend on the locale.
  const std::vector<Refusal> cases{
      {"an empty name", {}, "", "the output file name is empty"},
      {"a folder", {}, "@", "cannot write @: it is a directory"},
      {"a link to a folder", [this] { Link("link", "."); }, "@link",
       "cannot write @link: it is a directory"},
      {"a loop of links",
       [this] {
         Link("a", "b");
         Link("b", "a");
       },
       "@a", "cannot write @a: Too many levels of symbolic links"},
      {"a file as a folder", [this] { WriteFile("file.csv", ""); }, "@file.csv/out.csv",
       "cannot write @file.csv/out.csv: Not a directory"},
      {"a descriptor open for reading", {}, "/dev/fd/" + Fd(read_only_),
       "cannot write /dev/fd/" + Fd(read_only_) + ": Bad file descriptor"},
      {"a descriptor not open", {}, "/proc/self/fd/987654", "cannot write /proc/self/fd/987654: Bad file descriptor"},
      {"a link to a descriptor not open", [this] { Link("link", "/dev/fd/987654"); }, "@link",
       "cannot write @link: Bad file descriptor"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.title);
    Clear();
    if (c.prepare) c.prepare();
    try {
      ResolveOutputTarget(Named(c.name));
      // Reached only when nothing was thrown. It does not end the test, so the remaining names are
      // still tried; an exception of another type passes the catch and ends the test as failed.
      ADD_FAILURE() << "not refused";
    } catch (const csv::OutputError& error) {
      EXPECT_EQ(error.what(), Named(c.message));
    }
  }
}

TEST(FolderOf, IsTheFolderOfTheName) {
  // A bare name gives ".", not an empty text, and a file in the root keeps its "/".
  EXPECT_EQ(FolderOf("out.csv"), ".");
  EXPECT_EQ(FolderOf("/out.csv"), "/");
  EXPECT_EQ(FolderOf("a/b/out.csv"), "a/b");
}

}  // namespace
}  // namespace kcoord::io
