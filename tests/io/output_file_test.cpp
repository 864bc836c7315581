// The output file at and past the sizes of its chunks and its flushes: the
// whole text lands, and a failed run, also one whose writing thread fails,
// still leaves nothing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/io/output_file.hpp"
#include "scratch_folder.hpp"

namespace kcoord::io {
namespace {

class OutputFileTest : public test_support::ScratchFolderTest {
 protected:
  // Pieces of a size that falls on neither threshold, each of its own bytes.
  static std::string Text(std::uint64_t bytes) {
    std::string text;
    text.reserve(bytes);
    for (std::uint64_t i = 0; text.size() < bytes; ++i) text += std::to_string(i) + ",\n";
    text.resize(bytes);
    return text;
  }
  // Pieces larger than a chunk by default; smaller, as a batch's, on request.
  static void WriteInPieces(OutputFile& file, const std::string& text, std::size_t piece = 3 * 1000 * 1000 + 7) {
    for (std::size_t at = 0; at < text.size(); at += piece) file.Write(std::string_view(text).substr(at, piece));
  }
};

TEST_F(OutputFileTest, EveryFileLandsWhole) {
  constexpr std::uint64_t kChunk = OutputFile::kChunkBytes;
  const struct {
    std::uint64_t bytes;
    std::size_t piece;
  } cases[] = {
      {0, 1},
      {1, 1},
      {kChunk - 1, 100003},
      {kChunk, 100003},
      {kChunk + 1, kChunk},
      {OutputFile::kChunks * kChunk, kChunk / 2},  // every chunk in use at once
      {OutputFile::kChunks * kChunk + 1, 100003},
      {2 * OutputFile::kSyncBytes + 5 * kChunk / 3, 3 * 1000 * 1000 + 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes in pieces of " << c.piece);
    const std::string text = Text(c.bytes);
    {
      OutputFile file(Path("out.csv").string());
      WriteInPieces(file, text, c.piece);
      file.Commit();
    }
    EXPECT_EQ(Files(), std::set<std::string>{"out.csv"});
    EXPECT_TRUE(ReadFile("out.csv") == text);
  }
}

TEST_F(OutputFileTest, ALargeFileNotCommittedLeavesTheTargetAlone) {
  WriteFile("out.csv", "old contents\n");
  {
    OutputFile file(Path("out.csv").string());
    WriteInPieces(file, Text(OutputFile::kSyncBytes + OutputFile::kChunkBytes));
  }  // a failed run: destroyed without Commit()
  EXPECT_EQ(Files(), std::set<std::string>{"out.csv"});
  EXPECT_EQ(ReadFile("out.csv"), "old contents\n");
}

// A device or a pipe is written into, not replaced by a file renamed over it.
TEST_F(OutputFileTest, APipeIsWrittenIntoAndStaysAPipe) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(Path("pipe"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    received = text.str();
  });
  const std::string text = Text(OutputFile::kChunkBytes + 3);
  {
    OutputFile file(Path("pipe").string());
    WriteInPieces(file, text, 100003);
    file.Commit();
  }
  reader.join();
  EXPECT_TRUE(received == text);
  EXPECT_EQ(Files(), std::set<std::string>{"pipe"});
  struct stat info {};
  ASSERT_EQ(::stat(Path("pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A file size limit makes the writing thread's write fail (EFBIG) past the
// first chunks: the error reaches the caller, and the old file stays.
TEST_F(OutputFileTest, AFailedWriteOfTheWritingThreadFailsTheRun) {
  WriteFile("out.csv", "old contents\n");
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  limit.rlim_cur = 2 * OutputFile::kChunkBytes + 5;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string error;
  try {
    OutputFile file(Path("out.csv").string());
    WriteInPieces(file, Text(3 * OutputFile::kChunks * OutputFile::kChunkBytes), 100003);
    file.Commit();
  } catch (const csv::OutputError& failure) {
    error = failure.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, "cannot write " + Path("out.csv").string() + ": " + std::strerror(EFBIG));
  EXPECT_EQ(Files(), std::set<std::string>{"out.csv"});
  EXPECT_EQ(ReadFile("out.csv"), "old contents\n");
}

}  // namespace
}  // namespace kcoord::io
