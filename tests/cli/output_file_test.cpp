// The output file past the sizes at which its write-back and its flushing
// thread start: the whole text lands, and a failed run still leaves nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cli/output_file.hpp"

namespace cli {
namespace {

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kcoord-output-file-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    directory_ = name;
  }
  void TearDown() override {
    for (const std::string& file : Files()) ::unlink((directory_ + "/" + file).c_str());
    ::rmdir(directory_.c_str());
  }
  std::string Path(const std::string& name) const { return directory_ + "/" + name; }
  std::set<std::string> Files() const {
    std::set<std::string> files;
    if (DIR* dir = ::opendir(directory_.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") files.insert(name);
      }
      ::closedir(dir);
    }
    return files;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Pieces of a size that falls on neither threshold, each of its own bytes.
  static std::string Text(std::uint64_t bytes) {
    std::string text;
    text.reserve(bytes);
    for (std::uint64_t i = 0; text.size() < bytes; ++i) text += std::to_string(i) + ",\n";
    text.resize(bytes);
    return text;
  }
  static void WriteInPieces(OutputFile& file, const std::string& text) {
    constexpr std::size_t kPiece = 3 * 1000 * 1000 + 7;
    for (std::size_t at = 0; at < text.size(); at += kPiece) file.Write(std::string_view(text).substr(at, kPiece));
  }

  std::string directory_;
};

TEST_F(OutputFileTest, ALargeFileLandsWhole) {
  const std::string text = Text(2 * OutputFile::kSyncBytes + 5 * OutputFile::kWriteBackBytes / 3);
  {
    OutputFile file(Path("out.csv"));
    WriteInPieces(file, text);
    file.Commit();
  }
  EXPECT_EQ(Files(), std::set<std::string>{"out.csv"});
  EXPECT_TRUE(Read("out.csv") == text);
}

TEST_F(OutputFileTest, ALargeFileNotCommittedLeavesTheTargetAlone) {
  {
    std::ofstream old(Path("out.csv"));
    old << "old contents\n";
  }
  {
    OutputFile file(Path("out.csv"));
    WriteInPieces(file, Text(OutputFile::kSyncBytes + OutputFile::kWriteBackBytes));
  }  // a failed run: destroyed without Commit()
  EXPECT_EQ(Files(), std::set<std::string>{"out.csv"});
  EXPECT_EQ(Read("out.csv"), "old contents\n");
}

}  // namespace
}  // namespace cli
