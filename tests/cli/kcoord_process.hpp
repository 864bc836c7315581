// Running the built kcoord binary in a scratch folder.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "scratch_folder.hpp"

namespace kcoord::cli::testing_support {

struct ProcessResult {
  int status = -1;  ///< exit status, or -1 when it did not exit normally
  int signal = 0;   ///< the signal that ended it, if one did
  std::string out;
  /// Standard error without its notes: errors, warnings and the summary.
  std::string err;
  /// The lines of standard error that are notes ("kcoord: note: ..."), what
  /// --quiet silences, in their order.
  std::string notes;
};

/// Moves the note lines of `result.err` into `result.notes`.
inline void SeparateNotes(ProcessResult& result) {
  std::string messages;
  for (std::size_t at = 0; at < result.err.size();) {
    const std::size_t end = std::min(result.err.find('\n', at), result.err.size() - 1) + 1;
    const std::string_view line = std::string_view(result.err).substr(at, end - at);
    (line.starts_with("kcoord: note: ") ? result.notes : messages) += line;
    at = end;
  }
  result.err = std::move(messages);
}

/// Changes to the child's descriptors, signals or limits, made in the
/// child after its standard streams are set up and before kcoord starts.
using ChildSetup = std::function<void()>;

/// For a ChildSetup that loads a library into kcoord before its own
/// (LD_PRELOAD, LD_AUDIT): a sanitizer's runtime would otherwise insist on
/// coming first.
inline void LetSanitizerRuntimeComeLater() {
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  asan.append(":verify_asan_link_order=0");
  ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
}

/// A kcoord started by KcoordTest::Start(); Finish() waits for it.
struct Started {
  pid_t pid;
  std::chrono::steady_clock::time_point deadline;
};

/// A scratch folder and a way to run kcoord in it, with standard input
/// from a file (or /dev/null) so that nothing waits on a terminal.
class KcoordTest : public test_support::ScratchFolderTest {
 protected:
  static constexpr std::chrono::seconds kTimeout{60};

  /// Starts kcoord with `arguments` in the scratch folder; standard
  /// input is the file `input_file` there, or /dev/null when empty.
  Started Start(const std::vector<std::string>& arguments, const std::string& input_file = "",
                const ChildSetup& setup = {}, std::chrono::seconds timeout = kTimeout) const {
    const std::string out_path = Path(".stdout").string();
    const std::string err_path = Path(".stderr").string();
    const std::string in_path = input_file.empty() ? "/dev/null" : Path(input_file).string();
    std::vector<std::string> argv_text{KCOORD_BINARY};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argv_text) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
      const int in = ::open(in_path.c_str(), O_RDONLY);
      const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0 || ::chdir(directory().c_str()) != 0) ::_exit(127);
      ::dup2(in, STDIN_FILENO);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      for (const int fd : {in, out, err}) {
        if (fd > STDERR_FILENO) ::close(fd);
      }
      // The messages the tests expect are English, whatever the language
      // of whoever runs them; a setup may ask for another.
      for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "KCOORD_LOCALEDIR"}) ::unsetenv(variable);
      if (setup) setup();
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return {child, std::chrono::steady_clock::now() + timeout};
  }

  /// Waits for a started kcoord; `status` is -1 when it did not exit
  /// normally, and `signal` then says why.
  ProcessResult Finish(const Started& started) const {
    ProcessResult result;
    int wait_status = 0;
    while (::waitpid(started.pid, &wait_status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > started.deadline) {
        ::kill(started.pid, SIGKILL);
        ::waitpid(started.pid, &wait_status, 0);
        ADD_FAILURE() << "kcoord did not finish within the timeout";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
    result.out = ReadFile(".stdout");
    result.err = ReadFile(".stderr");
    SeparateNotes(result);
    std::filesystem::remove(Path(".stdout"));
    std::filesystem::remove(Path(".stderr"));
    return result;
  }

  /// Runs kcoord to its end: Start(), then Finish().
  ProcessResult Run(const std::vector<std::string>& arguments, const std::string& input_file = "",
                    const ChildSetup& setup = {}) const {
    return Finish(Start(arguments, input_file, setup));
  }

};

}  // namespace kcoord::cli::testing_support
