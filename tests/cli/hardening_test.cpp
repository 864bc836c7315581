// The command against file tricks, hostile input, signals and broken
// standard output: output names that lead to the process's own descriptors,
// symbolic links, modes and owners kept, names refused before any input is
// read, line ends and line lengths, signals during a run, write errors, and
// what is flushed when the output is put in place. Everything happens in a
// scratch folder: links to /proc/self/fd/N stand in for /dev/stdout, and
// nothing under /dev is ever written. An input file that shrinks while it
// is read fails the run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "case_name.hpp"
#include "csv_text.hpp"
#include "kcoord_process.hpp"

namespace kcoord::cli {
namespace {

namespace fs = std::filesystem;
using testing_support::KcoordTest;
using csv::testing_support::ParseCsv;
using testing_support::ProcessResult;
using testing_support::Started;

// Shared start of the conversion command lines. A test appends its own options and file names
// through With(); with no input file named, kcoord reads standard input, which the pipe tests rely
// on.
const std::vector<std::string> kGridToGeographic{"--from", "bessel:tm-central", "--to", "wgs84:geo"};
// A header and two rows, hence the check for 3 parsed rows in OutputNames.
const std::string kInput = "id,x,y\nP1,200000,500000\nP2,190000,450000\n";
// Shorter than the 60 second default of Start(), for runs whose failure would be to hang: Finish()
// kills them and reports it after 20 seconds.
constexpr std::chrono::seconds kPromptly{20};

// Takes `arguments` by value, so the shared constant stays as it is and calls can be nested, as
// InputLines does to put options before the file names.
std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Without a line feed, find() gives npos and substr() returns the whole text. Empty text gives "",
// which is what a successful InputLinesCase expects as its message.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// later chmod, link or child process touches it.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Puts the link first, the reverse of create_symlink(). The target is stored as plain text and
// need not exist, so dangling links and loops can be made.
void Link(const fs::path& link, const std::string& target) { fs::create_symlink(target, link); }

// Names anywhere under `folder` of temporary files left behind.
std::vector<std::string> TemporaryFiles(const fs::path& folder) {
  std::vector<std::string> left;
  // Searches subfolders too, because the temporary file is made beside the final target, which a
  // link may place in another folder such as data/.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".kcoord-") != std::string::npos) left.push_back(entry.path().string());
  }
  return left;
}

/// Both ends of a pipe, closed on exec; a child takes an end with dup2.
class Pipe {
 public:
  Pipe() {
    int ends[2];
    // The copy that dup2 makes in the child does not carry O_CLOEXEC and survives exec, while the
    // originals close. Otherwise kcoord would itself hold the write end of its standard input and
    // never see it end.
    if (::pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    read_ = ends[0];
    write_ = ends[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  // A copy would close the same two descriptors a second time, perhaps after their numbers had
  // been given to other files.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int read_end() const { return read_; }
  int write_end() const { return write_; }
  void CloseRead() { Close(read_); }
  void CloseWrite() { Close(write_); }

  /// Everything written into the pipe until its write ends close.
  std::string ReadAll() const {
    std::string text;
    char buffer[1 << 16];
    // read() gives 0 only once every write end is closed, the test's own included, so the caller
    // must call CloseWrite() first or this never returns.
    for (ssize_t got; (got = ::read(read_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }
  /// Writes all of `text`; false when the reader is gone.
  bool Send(std::string_view text) const {
    while (!text.empty()) {
      const ssize_t written = ::write(write_, text.data(), text.size());
      // A vanished reader shows up here as EPIPE only while SIGPIPE is ignored, so callers that
      // expect one keep a SigpipeIgnored in scope.
      if (written < 0) return false;
      // write() may take only part of the text; the loop goes on with the rest.
      text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

 private:
  // Takes the descriptor by reference and marks it -1, so closing an end early and again in the
  // destructor does no harm.
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int read_ = -1;
  int write_ = -1;
};

/// While in scope, a write into a pipe whose reader is gone fails with
/// EPIPE instead of killing the test; children get the default back.
class SigpipeIgnored {
 public:
  // The setting holds for the whole process, feeder threads included, and an ignored signal stays
  // ignored across exec. That is why the setups of these tests restore SIG_DFL in the child.
  SigpipeIgnored() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
  ~SigpipeIgnored() { std::signal(SIGPIPE, previous_); }

 private:
  void (*previous_)(int);
};

// ---------------------------------------------------------------------------
// Where the output of -o NAME lands.

struct OutputNameCase {
  // Each field has a default, so an entry in the table names only what matters to it. Designated
  // initializers must follow the order of declaration here.
  const char* name = {};
  std::function<void(const fs::path& folder)> prepare = {};
  std::string output = {};  ///< the -o argument
  /// The file that holds the output afterwards (after `kept` of it), or
  /// empty for standard output.
  std::string lands_in = {};
  // Text that was in the file before and must still come first. Left empty, the file must equal
  // the converted output exactly, so old contents that survive fail the test.
  std::string kept = {};
  // Pairs of link and expected target. An empty target checks only that the link is still a link,
  // for a target that is an absolute path unknown when the table is built.
  std::vector<std::pair<std::string, std::string>> links = {};  ///< links still pointing where they did
  // Compared with the low twelve mode bits. For the new file made under umask 027, 0666 without
  // the umask bits gives 0640.
  mode_t mode = 0;  ///< of `lands_in` afterwards; 0 unchecked
  std::optional<std::pair<uid_t, gid_t>> owner = {};  ///< of `lands_in` afterwards; needs root to set up
  // Runs in the child once it is in the scratch folder, so relative names such as log.csv resolve
  // there.
  testing_support::ChildSetup setup = {};
  bool standard_output_is_a_pipe = false;
};
// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const OutputNameCase& c, std::ostream* os) { *os << c.name; }

// A stand-in for any user the test does not run as.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// Names given to -o are relative to the scratch folder, since Start() changes into it before exec.
const OutputNameCase kOutputNameCases[] = {
    {.name = "a link to proc self fd 1 writes into standard output, a file",
     .prepare = [](const fs::path& folder) { Link(folder / "stdout", "/proc/self/fd/1"); },
     .output = "stdout",
     .links = {{"stdout", "/proc/self/fd/1"}}},
    {.name = "a link to proc self fd 1 writes into standard output, a pipe",
     .prepare = [](const fs::path& folder) { Link(folder / "stdout", "/proc/self/fd/1"); },
     .output = "stdout",
     .links = {{"stdout", "/proc/self/fd/1"}},
     .standard_output_is_a_pipe = true},
    {.name = "proc self fd 1 itself writes into standard output", .output = "/proc/self/fd/1"},
    {.name = "a link to a link to descriptor 3 appends where descriptor 3 stands",
     .prepare =
         [](const fs::path& folder) {
           Write(folder / "log.csv", "kept\n");
           // /proc/self means whichever process follows the link, so within kcoord this leads to
           // kcoord's own descriptor 3, which the setup opens on log.csv in append mode. Replacing
           // log.csv instead of writing through the descriptor would lose the "kept" line.
           Link(folder / "fd3", "/proc/self/fd/3");
           Link(folder / "out.csv", "fd3");
         },
     .output = "out.csv",
     .lands_in = "log.csv",
     .kept = "kept\n",
     .links = {{"out.csv", "fd3"}, {"fd3", "/proc/self/fd/3"}},
     .setup = [] { ::dup2(::open("log.csv", O_WRONLY | O_APPEND), 3); }},
    {.name = "a link to a file replaces the file and keeps the link",
     .prepare =
         [](const fs::path& folder) {
           Write(folder / "target.csv", "old\n");
           Link(folder / "link.csv", "target.csv");
         },
     .output = "link.csv",
     .lands_in = "target.csv",
     .links = {{"link.csv", "target.csv"}}},
    {.name = "a dangling link makes the file it points to",
     .prepare = [](const fs::path& folder) { Link(folder / "link.csv", "new.csv"); },
     .output = "link.csv",
     .lands_in = "new.csv",
     .links = {{"link.csv", "new.csv"}}},
    {.name = "a chain of links into another folder replaces the last target",
     .prepare =
         [](const fs::path& folder) {
           fs::create_directory(folder / "data");
           Write(folder / "data" / "target.csv", "old\n");
           // The first link holds an absolute target and the second a relative one, which counts
           // from the folder holding second.csv. Both ways of resolving a link are thus passed
           // through in one chain.
           Link(folder / "first.csv", (folder / "second.csv").string());
           Link(folder / "second.csv", "data/target.csv");
         },
     .output = "first.csv",
     .lands_in = "data/target.csv",
     .links = {{"first.csv", ""}, {"second.csv", "data/target.csv"}}},
    {.name = "a private file stays private",
     .prepare =
         [](const fs::path& folder) {
           Write(folder / "private.csv", "old\n");
           ::chmod((folder / "private.csv").c_str(), 0600);
         },
     .output = "private.csv",
     .lands_in = "private.csv",
     .mode = 0600},
    {.name = "a file of another owner keeps its owner, group and mode",
     .prepare =
         [](const fs::path& folder) {
           Write(folder / "theirs.csv", "old\n");
           ::chmod((folder / "theirs.csv").c_str(), 0640);
           if (::chown((folder / "theirs.csv").c_str(), kOtherUser, kOtherGroup) != 0) ADD_FAILURE() << "chown";
         },
     .output = "theirs.csv",
     .lands_in = "theirs.csv",
     .mode = 0640,
     .owner = std::pair{kOtherUser, kOtherGroup}},
    {.name = "a private file behind a link stays private",
     .prepare =
         [](const fs::path& folder) {
           Write(folder / "private.csv", "old\n");
           ::chmod((folder / "private.csv").c_str(), 0600);
           Link(folder / "link.csv", "private.csv");
         },
     .output = "link.csv",
     .lands_in = "private.csv",
     .links = {{"link.csv", "private.csv"}},
     .mode = 0600},
    {.name = "a new file gets the mode of the umask",
     .output = "new.csv",
     .lands_in = "new.csv",
     .mode = 0640,
     .setup = [] { ::umask(027); }},
};

class OutputNames : public KcoordTest, public testing::WithParamInterface<OutputNameCase> {};

TEST_P(OutputNames, TheOutputLandsWhereTheNameLeads) {
  const OutputNameCase& c = GetParam();
  // Checked before anything is written, and only for the case that sets an owner; the other cases
  // run as any user.
  if (c.owner && ::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  WriteFile("in.csv", kInput);
  // The reference is the same conversion sent to plain standard output, run before prepare() makes
  // any links. The test therefore compares where the bytes land and does not depend on the
  // converted values.
  const std::string expected = Run(With(kGridToGeographic, {"in.csv"})).out;
  // Guards the comparison below: two runs that both gave nothing would otherwise look equal.
  ASSERT_EQ(ParseCsv(expected).size(), 3u);
  if (c.prepare) c.prepare(directory());

  const std::vector<std::string> arguments = With(kGridToGeographic, {"in.csv", "-o", c.output});
  ProcessResult result;
  if (c.standard_output_is_a_pipe) {
    Pipe out;
    // Start() has already pointed standard output at its .stdout file; this setup then puts the
    // pipe over it.
    const Started started = Start(arguments, "", [&] {
      ::dup2(out.write_end(), STDOUT_FILENO);
      if (c.setup) c.setup();
    });
    // The child has its own copy by now. While the test keeps this one open, ReadAll() would wait
    // for ever.
    out.CloseWrite();
    // Read before Finish(), which only waits: output larger than the pipe's buffer would block
    // kcoord until the timeout.
    const std::string piped = out.ReadAll();
    result = Finish(started);
    EXPECT_EQ(result.out, "");
    // The .stdout file has to be empty here; the piped text takes its place so that the checks
    // below serve both branches.
    result.out = piped;
  } else {
    result = Run(arguments, "", c.setup);
  }
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  if (c.lands_in.empty()) {
    EXPECT_EQ(result.out, expected);
  } else {
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(c.lands_in), c.kept + expected);
  }
  for (const auto& [link, target] : c.links) {
    // is_symlink() looks at the name itself without following it, so a link replaced by a regular
    // file is noticed.
    ASSERT_TRUE(fs::is_symlink(Path(link))) << link << " is no longer a link";
    if (!target.empty()) {
      EXPECT_EQ(fs::read_symlink(Path(link)).string(), target) << link;
    }
  }
  if (!c.lands_in.empty() && (c.mode != 0 || c.owner)) {
    struct stat info {};
    ASSERT_EQ(::stat(Path(c.lands_in).c_str(), &info), 0);
    if (c.mode != 0) {
      // The mask drops the file type bits, which st_mode also holds.
      EXPECT_EQ(info.st_mode & 07777, c.mode) << std::oct << (info.st_mode & 07777);
    }
    if (c.owner) {
      EXPECT_EQ(info.st_uid, c.owner->first);
      EXPECT_EQ(info.st_gid, c.owner->second);
    }
  }
  EXPECT_EQ(TemporaryFiles(directory()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Hardening, OutputNames, testing::ValuesIn(kOutputNameCases), test_support::CaseName());

// ---------------------------------------------------------------------------
// Names that cannot be written, refused while the input has not even begun:
// standard input is a pipe that stays open and empty.

struct RefusedNameCase {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;
  std::string output;
  std::string message;
};
void PrintTo(const RefusedNameCase& c, std::ostream* os) { *os << c.name; }

// "." is the scratch folder itself, as kcoord runs inside it. Each message is compared whole,
// including the system's error text where there is one.
const RefusedNameCase kRefusedNameCases[] = {
    {"an empty name", {}, "", "kcoord: the output file name is empty"},
    {"a missing folder", {}, "no/such/dir/out.csv",
     "kcoord: cannot create a temporary file beside no/such/dir/out.csv: No such file or directory"},
    {"a folder", {}, ".", "kcoord: cannot write .: it is a directory"},
    {"a link to a folder", [](const fs::path& folder) { Link(folder / "link", "."); }, "link",
     "kcoord: cannot write link: it is a directory"},
    {"a loop of links",
     [](const fs::path& folder) {
       // a leads to b and b back to a, so resolving either name never ends and the system gives up
       // with ELOOP.
       Link(folder / "a", "b");
       Link(folder / "b", "a");
     },
     "a", "kcoord: cannot write a: Too many levels of symbolic links"},
    {"a descriptor that is not open", {}, "/proc/self/fd/987", "kcoord: cannot write /proc/self/fd/987: Bad file descriptor"},
};

class RefusedNames : public KcoordTest, public testing::WithParamInterface<RefusedNameCase> {};

TEST_P(RefusedNames, AreRefusedBeforeAnyInputIsRead) {
  const RefusedNameCase& c = GetParam();
  if (c.prepare) c.prepare(directory());
  // Taken after prepare(), so the case's own links count as present. Finish() removes its .stdout
  // and .stderr, which lets the two sets be equal afterwards.
  const std::set<std::string> before = Files();
  // A kcoord that read its input before checking the name would block on this pipe and fail by the
  // kPromptly timeout.
  Pipe input;  // never written, open until the end
  const ProcessResult result = Finish(Start(With(kGridToGeographic, {"-o", c.output}), "",
                                            [&] { ::dup2(input.read_end(), STDIN_FILENO); }, kPromptly));
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, c.message + "\n");
  EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(Hardening, RefusedNames, testing::ValuesIn(kRefusedNameCases), test_support::CaseName());

// ---------------------------------------------------------------------------
// Line ends and line lengths.

struct InputLinesCase {
  const char* name;
  std::string input;
  std::vector<std::string> options;
  int status;
  std::string message;           ///< the first line of standard error
  std::vector<std::string> ids;  ///< the id cell of each output row, when it succeeds
};
void PrintTo(const InputLinesCase& c, std::ostream* os) { *os << c.name; }

const InputLinesCase kInputLinesCases[] = {
    {"lone carriage returns end lines as Mac CSV writes them", "id,x,y\rP1,200000,500000\rP2,190000,450000\r", {},
     0, "", {"P1", "P2"}},
    {"lone carriage returns without a final one", "id,x,y\rP1,200000,500000\rP2,190000,450000", {}, 0, "",
     {"P1", "P2"}},
    {"carriage returns, line feeds and both mixed", "id,x,y\r\nP1,200000,500000\rP2,190000,450000\n\r\rP3,1,2\r\n",
     {}, 0, "", {"P1", "P2", "P3"}},
    {"a quoted cell keeps its lone carriage return", "id,x,y\r\"a\rb\",200000,500000\r", {}, 0, "", {"a\rb"}},
    {"a row as long as max line is read", "id,x,y\nP12345,200000,500000\n", {"--max-line", "20"}, 0, "",
     {"P12345"}},
    {"a row longer than max line fails naming its line", "id,x,y\nP1,1,2\nP123456,200000,500000\n",
     {"--max-line", "20"}, 2, "kcoord: in.csv: line 3: the row is longer than 20 bytes (--max-line raises the limit)", {}},
    {"a quoted cell over several lines counts whole", "id,x,y\n\"0123456789\n0123456789\",1,2\n",
     {"--max-line", "20"}, 2, "kcoord: in.csv: line 2: the row is longer than 20 bytes (--max-line raises the limit)", {}},
    {"a header longer than max line fails as line 1", "id,x,y\n", {"--max-line", "5"}, 2,
     "kcoord: in.csv: line 1: the row is longer than 5 bytes (--max-line raises the limit)", {}},
    {"max line takes a unit", "id,x,y\nP1," + std::string(1030, '1') + ",2\n", {"--max-line", "1K"}, 2,
     "kcoord: in.csv: line 2: the row is longer than 1 KiB (--max-line raises the limit)", {}},
    {"max line of zero is refused in a few words", kInput, {"--max-line", "0"}, 2,
     "kcoord: --max-line: a positive size such as 64M, not \"0\" (see --help)", {}},
    {"max line of minus one is refused in a few words", kInput, {"--max-line", "-1"}, 2,
     "kcoord: --max-line: a positive size such as 64M, not \"-1\" (see --help)", {}},
    {"max line of zero kilobytes is refused in a few words", kInput, {"--max-line", "0K"}, 2,
     "kcoord: --max-line: a positive size such as 64M, not \"0K\" (see --help)", {}},
    {"max line of a fraction is refused in a few words", kInput, {"--max-line", "1.5"}, 2,
     "kcoord: --max-line: a positive size such as 64M, not \"1.5\" (see --help)", {}},
};

class InputLines : public KcoordTest, public testing::WithParamInterface<InputLinesCase> {};

TEST_P(InputLines, ReadAsDocumented) {
  const InputLinesCase& c = GetParam();
  WriteFile("in.csv", c.input);
  const ProcessResult result = Run(With(With(kGridToGeographic, c.options), {"in.csv", "-o", "out.csv"}));
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(FirstLine(result.err), c.message);
  if (c.status != 0) {
    // A failed run must leave neither out.csv nor a temporary file, even when good rows came
    // before the bad one.
    EXPECT_EQ(Files(), std::set<std::string>{"in.csv"});
    return;
  }
  const auto rows = ParseCsv(ReadFile("out.csv"));
  // One more than the ids, for the header row.
  ASSERT_EQ(rows.size(), c.ids.size() + 1);
  for (std::size_t i = 0; i < c.ids.size(); ++i) {
    EXPECT_EQ(rows[i + 1].front(), c.ids[i]);
    // The last cell of an output row holds its error text, empty when the row was converted.
    EXPECT_EQ(rows[i + 1].back(), "") << "error of row " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Hardening, InputLines, testing::ValuesIn(kInputLinesCases), test_support::CaseName());

// A line that never ends, as /dev/zero gives, stops the run at the default
// limit instead of filling the memory.
struct EndlessLineCase {
  const char* name;
  std::string start;
  char filler;
  // The line the message must name: where the endless row starts, so 2 for the quoted cell that
  // follows a header.
  int line;
};
void PrintTo(const EndlessLineCase& c, std::ostream* os) { *os << c.name; }

const EndlessLineCase kEndlessLineCases[] = {
    {"a header of zero bytes", "", '\0', 1},
    {"a quoted cell", "x,y\n1,\"", 'a', 2},
};

class EndlessLines : public KcoordTest, public testing::WithParamInterface<EndlessLineCase> {};

TEST_P(EndlessLines, StopAtTheDefaultLimit) {
  const EndlessLineCase& c = GetParam();
  const SigpipeIgnored sigpipe;
  Pipe input;
  const Started started = Start(With(kGridToGeographic, {"-o", "out.csv"}), "", [&] {
    ::dup2(input.read_end(), STDIN_FILENO);
    // Ignoring SIGPIPE would otherwise pass through exec, and kcoord would run with a setting that
    // belongs to the test.
    std::signal(SIGPIPE, SIG_DFL);
  }, kPromptly);
  // Leaves kcoord as the only reader. With this copy open, Send() would block on a full pipe after
  // kcoord exits instead of failing with EPIPE.
  input.CloseRead();
  const std::string filler(1 << 16, c.filler);
  // Counts whole chunks of 64 KiB. The 64 MiB limit is reached after about 1024 of them; the loop
  // gives up at 2 GiB, and the check below demands a stop before 1 GiB.
  std::uint64_t sent = 0;
  // Far more than the limit: the run must stop on its own.
  if (input.Send(c.start)) {
    while (sent < (std::uint64_t{1} << 31) && input.Send(filler)) sent += filler.size();
  }
  // Should the loop have reached its cap, this ends the input so that Finish() need not wait for
  // the deadline.
  input.CloseWrite();
  const ProcessResult result = Finish(started);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "kcoord: standard input: line " + std::to_string(c.line) + ": the row is longer than 64 MiB (--max-line raises the limit)\n");
  EXPECT_LT(sent, std::uint64_t{1} << 30);
  EXPECT_EQ(Files(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Hardening, EndlessLines, testing::ValuesIn(kEndlessLineCases), test_support::CaseName());

// ---------------------------------------------------------------------------
// An input file cut while it is read, as another program truncating it
// would: tests/cli/shrink_on_read.cpp cuts it right after kcoord's first
// read of it, a moment fixed in advance rather than raced for.

struct ShrinkingInputCase {
  const char* name;
  bool standard_input;             ///< the file redirected to standard input rather than named
  std::size_t cut_before_row_end;  ///< how far before the end of its row the file is cut
  std::string named;               ///< how the message names the input
};
void PrintTo(const ShrinkingInputCase& c, std::ostream* os) { *os << c.name; }

// Rows of one length, so that a cut falls where the case says.
constexpr char kShrinkingRow[] = "P%06d,200000.123456,500000.654321\n";
constexpr int kShrinkingRows = 10000;
// Well past the first read (64 KiB), so that the run has started.
constexpr int kRowOfTheCut = 5000;

const ShrinkingInputCase kShrinkingInputCases[] = {
    {"a cut inside the last number of a row", false, 4, "in.csv"},
    {"a cut between two rows", false, 0, "in.csv"},
    {"a cut in a file on standard input", true, 4, "standard input"},
};

class ShrinkingInput : public KcoordTest, public testing::WithParamInterface<ShrinkingInputCase> {};

TEST_P(ShrinkingInput, FailsTheRunNamingTheInput) {
  const ShrinkingInputCase& c = GetParam();
  const std::string header = "id,x,y\n";
  std::string input = header;
  std::size_t row_bytes = 0;
  for (int i = 0; i < kShrinkingRows; ++i) {
    char row[64];
    row_bytes = static_cast<std::size_t>(std::snprintf(row, sizeof row, kShrinkingRow, i));
    input += row;
  }
  WriteFile("in.csv", input);
  const std::size_t cut = header.size() + (kRowOfTheCut + 1) * row_bytes - c.cut_before_row_end;
  const std::string file = fs::canonical(Path("in.csv")).string();
  std::vector<std::string> arguments = With(kGridToGeographic, {"-o", "out.csv"});
  if (!c.standard_input) arguments.push_back("in.csv");
  const ProcessResult result = Run(arguments, c.standard_input ? "in.csv" : "", [&] {
    ::setenv("LD_PRELOAD", KCOORD_SHRINK_LIBRARY, 1);
    ::setenv("KCOORD_SHRINK_FILE", file.c_str(), 1);
    ::setenv("KCOORD_SHRINK_TO", std::to_string(cut).c_str(), 1);
    testing_support::LetSanitizerRuntimeComeLater();
  });
  ASSERT_EQ(fs::file_size(Path("in.csv")), cut) << "the file was not cut";
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "kcoord: " + c.named + " shrank while it was read: it ended after " + std::to_string(cut) +
                            " of the " + std::to_string(input.size()) + " bytes it had when opened\n");
  EXPECT_EQ(Files(), std::set<std::string>{"in.csv"});
}

INSTANTIATE_TEST_SUITE_P(Hardening, ShrinkingInput, testing::ValuesIn(kShrinkingInputCases),
                         test_support::CaseName());

// ---------------------------------------------------------------------------
// A signal during a run into a file.

enum class Moment { kWaitingForTheHeader, kWaitingForRows, kConvertingRows };

struct SignalCase {
  int signal;
  Moment moment;
  bool ignored_at_start;  ///< as nohup or a background job leaves it
};
void PrintTo(const SignalCase& c, std::ostream* os) {
  // Indexed by the value of Moment, so the order must match the enum.
  static const char* const kMoments[] = {"waiting for the header", "waiting for rows", "converting rows"};
  *os << sigabbrev_np(c.signal) << " " << (c.ignored_at_start ? "ignored at start, " : "")
      << kMoments[static_cast<int>(c.moment)];
}

class Signals : public KcoordTest, public testing::WithParamInterface<SignalCase> {
 protected:
  // The temporary file beside out.csv, once it holds at least `bytes`.
  std::optional<fs::path> TemporaryFile(std::uintmax_t bytes) const {
    for (const std::string& name : Files()) {
      std::error_code error;
      // The file may vanish between the listing and this call. file_size() then returns the
      // largest possible value, which passes the size comparison, so only the check of `error`
      // rejects it.
      if (name.starts_with(".out.csv.kcoord-") && fs::file_size(Path(name), error) >= bytes && !error) {
        return Path(name);
      }
    }
    return std::nullopt;
  }
};

TEST_P(Signals, RemoveTheTemporaryFileAndExitWith128PlusTheSignal) {
  const SignalCase& c = GetParam();
  const SigpipeIgnored sigpipe;
  WriteFile("out.csv", "old contents\n");
  Pipe input;
  const Started started = Start(With(kGridToGeographic, {"-o", "out.csv"}), "", [&] {
    ::dup2(input.read_end(), STDIN_FILENO);
    std::signal(SIGPIPE, SIG_DFL);
    // Whoever runs the tests may ignore the signal (a shell's background
    // job ignores SIGINT); kcoord would rightly keep it so.
    std::signal(c.signal, c.ignored_at_start ? SIG_IGN : SIG_DFL);
  });
  input.CloseRead();

  // Rows go on coming until the feeder is stopped or the reader is gone.
  std::atomic<bool> stop_feeding{false};
  std::thread feeder;
  if (c.moment != Moment::kWaitingForTheHeader) {
    ASSERT_TRUE(input.Send("id,x,y\nP0,200000,500000\n"));
  }
  if (c.moment == Moment::kConvertingRows) {
    feeder = std::thread([&] {
      std::string rows;
      for (int i = 0; i < 1000; ++i) {
        const std::string number = std::to_string(i);
        rows.append("P").append(number).append(",200000.").append(number).append(",500000\n");
      }
      while (!stop_feeding && input.Send(rows)) {
      }
    });
  }
  // Output reaches the temporary file a chunk at a time; a run still
  // converting has written some.
  const std::uintmax_t written = c.moment == Moment::kConvertingRows ? 1 : 0;
  std::optional<fs::path> temporary;
  while (!(temporary = TemporaryFile(written)) && std::chrono::steady_clock::now() < started.deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(temporary) << "no temporary file appeared";
  // A loaded machine may be slow to start kcoord; what is tested is how
  // promptly it ends once signalled.
  ASSERT_EQ(::kill(started.pid, c.signal), 0);
  const Started signalled{started.pid, std::chrono::steady_clock::now() + kPromptly};
  if (c.ignored_at_start) {
    // Nothing happens: the run ends when the input does.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop_feeding = true;
    if (feeder.joinable()) feeder.join();
    input.CloseWrite();
  }
  const ProcessResult result = Finish(signalled);
  stop_feeding = true;
  if (feeder.joinable()) feeder.join();
  EXPECT_EQ(Files(), std::set<std::string>{"out.csv"});
  if (c.ignored_at_start) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(ReadFile("out.csv"), "old contents\n");
  } else {
    EXPECT_EQ(result.signal, 0) << "killed by the signal itself";
    EXPECT_EQ(result.status, 128 + c.signal);
    EXPECT_EQ(ReadFile("out.csv"), "old contents\n");
  }
}

// Three signals at three moments each, plus one ignored case for each signal: 12 cases.
std::vector<SignalCase> SignalCases() {
  std::vector<SignalCase> cases;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const Moment moment : {Moment::kWaitingForTheHeader, Moment::kWaitingForRows, Moment::kConvertingRows}) {
      cases.push_back({signal, moment, false});
    }
    cases.push_back({signal, Moment::kWaitingForRows, true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Hardening, Signals, testing::ValuesIn(SignalCases()), test_support::CaseName());

// ---------------------------------------------------------------------------
// Standard output that cannot be written.

enum class BrokenOutput { kFull, kClosed, kBrokenPipe };

struct WriteErrorCase {
  const char* mode;
  std::vector<std::string> arguments;
  BrokenOutput output;
};
void PrintTo(const WriteErrorCase& c, std::ostream* os) {
  static const char* const kOutputs[] = {"full", "closed", "a broken pipe"};
  *os << c.mode << " into " << kOutputs[static_cast<int>(c.output)] << " standard output";
}

// Where standard output is too far into a file for the size limit, each
// write fails as one into a full disk does (EFBIG for ENOSPC); standard
// error stays at the start of its own file.
constexpr off_t kSizeLimit = 1 << 20;

class WriteErrors : public KcoordTest, public testing::WithParamInterface<WriteErrorCase> {};

TEST_P(WriteErrors, AreReportedWithExitStatusTwo) {
  const WriteErrorCase& c = GetParam();
  WriteFile("in.csv", kInput);
  Pipe unread;
  // With no reader from the start, the first write into the pipe fails with EPIPE.
  unread.CloseRead();
  const auto setup = [&] {
    switch (c.output) {
      case BrokenOutput::kFull: {
        ::lseek(STDOUT_FILENO, kSizeLimit, SEEK_SET);
        // Standard output already stands at the limit of 1 MiB, so not even one byte fits. Limits
        // are kept across exec and so apply to kcoord.
        const rlimit limit{static_cast<rlim_t>(kSizeLimit), static_cast<rlim_t>(kSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Passing the limit raises SIGXFSZ, which kills by default; ignored, it lets write()
        // return EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        break;
      }
      case BrokenOutput::kClosed:
        ::close(STDOUT_FILENO);
        break;
      case BrokenOutput::kBrokenPipe:
        ::dup2(unread.write_end(), STDOUT_FILENO);
        // By default the signal would end the writer before it could report anything or choose its
        // exit status.
        std::signal(SIGPIPE, SIG_IGN);
        break;
    }
  };
  const ProcessResult result = Run(c.arguments, "", setup);
  // The system's texts for EFBIG, EBADF and EPIPE, in the order of BrokenOutput, whose value is
  // the index.
  static const char* const kReasons[] = {"File too large", "Bad file descriptor", "Broken pipe"};
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            std::string("kcoord: cannot write standard output: ") + kReasons[static_cast<int>(c.output)] + "\n");
}

// Four ways of producing output times three broken outputs give 12 cases. Every test writes
// in.csv, though only the last mode reads it.
std::vector<WriteErrorCase> WriteErrorCases() {
  const std::vector<std::pair<const char*, std::vector<std::string>>> modes{
      {"a single point", With(kGridToGeographic, {"200000", "500000"})},
      {"the list", {"--list"}},
      {"the help", {"--help"}},
      {"a file", With(kGridToGeographic, {"in.csv"})},
  };
  std::vector<WriteErrorCase> cases;
  for (const auto& [mode, arguments] : modes) {
    for (const BrokenOutput output : {BrokenOutput::kFull, BrokenOutput::kClosed, BrokenOutput::kBrokenPipe}) {
      cases.push_back({mode, arguments, output});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Hardening, WriteErrors, testing::ValuesIn(WriteErrorCases()), test_support::CaseName());

// ---------------------------------------------------------------------------
// What is flushed when the output is put in place: the file, then the
// rename, then the folder that holds the new name.

struct FlushCase {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;
  std::string output;
  std::vector<std::string> trace;  ///< "@" is the scratch folder, "*" the random part of a temporary name
};
void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

// For the link, the temporary name is made from the target's name and in the target's folder, so
// the rename stays within data/ and data/ is the folder flushed.
const FlushCase kFlushCases[] = {
    {"a new file", {}, "out.csv",
     {"fsync @/.out.csv.kcoord-*", "rename @/.out.csv.kcoord-* @/out.csv", "fsync @"}},
    {"an existing file in a folder", [](const fs::path& folder) {
       fs::create_directory(folder / "sub");
       Write(folder / "sub" / "out.csv", "old\n");
     },
     "sub/out.csv", {"fsync @/sub/.out.csv.kcoord-*", "rename @/sub/.out.csv.kcoord-* @/sub/out.csv", "fsync @/sub"}},
    {"a link into another folder", [](const fs::path& folder) {
       fs::create_directory(folder / "data");
       Link(folder / "link.csv", "data/target.csv");
     },
     "link.csv",
     {"fsync @/data/.target.csv.kcoord-*", "rename @/data/.target.csv.kcoord-* @/data/target.csv", "fsync @/data"}},
};

class Flushes : public KcoordTest, public testing::WithParamInterface<FlushCase> {};

TEST_P(Flushes, TheFileThenTheRenameThenTheFolder) {
  const FlushCase& c = GetParam();
  WriteFile("in.csv", kInput);
  if (c.prepare) c.prepare(directory());
  const std::string trace = Path(".trace").string();
  // The variables are set in the forked child, so neither the test process nor its later runs are
  // traced.
  const ProcessResult result = Run(With(kGridToGeographic, {"in.csv", "-o", c.output}), "", [&] {
    ::setenv("LD_PRELOAD", KCOORD_TRACE_LIBRARY, 1);
    ::setenv("KCOORD_TRACE", trace.c_str(), 1);
    testing_support::LetSanitizerRuntimeComeLater();
  });
  EXPECT_EQ(result.status, 0) << result.err;
  // The replacement below is textual, so it needs the folder's path with links resolved, as it
  // appears in the trace.
  const std::string folder = fs::canonical(directory()).string();
  std::vector<std::string> lines;
  std::istringstream text(ReadFile(".trace"));
  for (std::string line; std::getline(text, line);) {
    // Goes on until no occurrence is left, since a rename line names the folder twice.
    for (std::size_t at; (at = line.find(folder)) != std::string::npos;) line.replace(at, folder.size(), 1, '@');
    constexpr std::string_view kTemporary = ".kcoord-";
    for (std::size_t at = 0; (at = line.find(kTemporary, at)) != std::string::npos;) {
      at += kTemporary.size();
      // The ten characters after the marker differ from run to run; ".out.csv.kcoord-" with its
      // ten becomes ".out.csv.kcoord-*".
      line.replace(at, 10, 1, '*');
    }
    lines.push_back(line);
  }
  // Compares the whole list in order, so an extra, missing or misplaced flush fails as well.
  EXPECT_EQ(lines, c.trace);
}

INSTANTIATE_TEST_SUITE_P(Hardening, Flushes, testing::ValuesIn(kFlushCases), test_support::CaseName());

}  // namespace
}  // namespace kcoord::cli
