// kcoord as a filter: fed through a real pipe by a writer that pauses, it
// answers each row as soon as its line is in, on any number of jobs, with
// the output of a file run byte for byte.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "kcoord_process.hpp"

namespace kcoord::cli {
namespace {

using testing_support::KcoordTest;
using testing_support::ProcessResult;

// Long enough for a loaded machine; a filter that waits for the end of its
// input never answers at all, so the test fails rather than waits forever.
constexpr int kAnswerTimeoutMs = 20000;

// kcoord with its standard input and output on pipes held by the test.
class PipedKcoord {
 public:
  explicit PipedKcoord(const std::vector<std::string>& arguments) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    std::vector<std::string> argv_text{KCOORD_BINARY};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argv_text) argv.push_back(argument.data());
    argv.push_back(nullptr);
    child_ = ::fork();
    if (child_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      for (const int fd : {in[0], in[1], out[0], out[1], null}) ::close(fd);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_child_ = in[1];
    from_child_ = out[0];
  }

  ~PipedKcoord() {
    CloseInput();
    if (from_child_ >= 0) ::close(from_child_);
    if (child_ > 0 && !waited_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }

  void Write(const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t count = ::write(to_child_, text.data() + written, text.size() - written);
      ASSERT_GT(count, 0) << "kcoord stopped reading";
      written += static_cast<std::size_t>(count);
    }
  }

  void CloseInput() {
    if (to_child_ >= 0) ::close(to_child_);
    to_child_ = -1;
  }

  /// What kcoord writes until `lines` more lines are complete, or until it
  /// ends its output with `lines` 0; fails the test at the timeout.
  std::string ReadLines(std::size_t lines) {
    std::string text;
    if (timed_out_) return text;  // one wait is failure enough
    std::size_t seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (lines == 0 || seen < lines) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{from_child_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        ADD_FAILURE() << "no answer within " << kAnswerTimeoutMs << " ms; so far: " << text;
        timed_out_ = true;
        return text;
      }
      char buffer[4096];
      const ssize_t count = ::read(from_child_, buffer, sizeof buffer);
      if (count <= 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
      for (ssize_t i = 0; i < count; ++i) seen += buffer[i] == '\n';
    }
    return text;
  }

  /// The exit status, once the output has ended.
  int Wait() {
    int status = 0;
    ::waitpid(child_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t child_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  bool waited_ = false;
  bool timed_out_ = false;
};

class Filter : public KcoordTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    KcoordTest::SetUp();
    // A kcoord that dies must fail the test, not end it with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
  }
};

const std::vector<std::string> kConversion{"--from", "bessel:tm-central", "--to", "wgs84:utm52"};

TEST_P(Filter, AnswersEachRowAsSoonAsItsLineIsIn) {
  std::vector<std::string> arguments = kConversion;
  arguments.insert(arguments.end(), {"--jobs", GetParam()});
  PipedKcoord kcoord(arguments);
  std::string output;
  kcoord.Write("id,x,y\r\n");
  output += kcoord.ReadLines(1);
  EXPECT_EQ(output, "id,x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error\r\n");
  kcoord.Write("P1,198056.4417,451935.2860\r\n");
  output += kcoord.ReadLines(1);
  // A row held back in the middle, a failed row, then many at once (fewer
  // bytes than a pipe holds, so that the test's write never waits for its
  // own read).
  kcoord.Write("P2,199420.19");
  kcoord.Write("03,436040.7730\r\nP3,12x,1\r\n");
  output += kcoord.ReadLines(2);
  std::string many;
  for (int i = 0; i < 2000; ++i) {
    char row[48];
    std::snprintf(row, sizeof row, "Q%d,%d,300000\r\n", i, 150000 + i);
    many += row;
  }
  kcoord.Write(many);
  output += kcoord.ReadLines(2000);
  kcoord.Write("P4,200000,500000\r\n");
  output += kcoord.ReadLines(1);
  kcoord.CloseInput();
  output += kcoord.ReadLines(0);
  EXPECT_EQ(kcoord.Wait(), 1);

  // The same input from a file gives the same output.
  WriteFile("in.csv", "id,x,y\r\nP1,198056.4417,451935.2860\r\nP2,199420.1903,436040.7730\r\nP3,12x,1\r\n" + many +
                          "P4,200000,500000\r\n");
  std::vector<std::string> file_run = kConversion;
  file_run.push_back("in.csv");
  const ProcessResult from_file = Run(file_run);
  EXPECT_EQ(from_file.status, 1);
  EXPECT_TRUE(output == from_file.out) << output.substr(0, 400);
}

TEST_P(Filter, AnswersRowsWhoseLinesEndInCrAlone) {
  std::vector<std::string> arguments = kConversion;
  arguments.insert(arguments.end(), {"--jobs", GetParam()});
  PipedKcoord kcoord(arguments);
  kcoord.Write("x,y\r");
  EXPECT_EQ(kcoord.ReadLines(1), "x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error\n");
  kcoord.Write("198056.4417,451935.2860\r");
  EXPECT_EQ(kcoord.ReadLines(1),
            "321499.9567,4159993.5400,55.2477,126.9787703909,37.5696935575,126,58,43.57341,37,34,10.89681,\n");
  kcoord.CloseInput();
  kcoord.ReadLines(0);
  EXPECT_EQ(kcoord.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Jobs, Filter, testing::Values("1", "4"),
                         [](const testing::TestParamInfo<const char*>& jobs) {
                           return std::string("Jobs") + jobs.param;
                         });

}  // namespace
}  // namespace kcoord::cli
