// kcoord-gui's help and its words without a display in the user's language:
// Korean under LANGUAGE=ko with LANG=C.UTF-8, English under C.UTF-8 alone,
// the help within 80 columns in both (help2man makes the man pages of it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "case_name.hpp"
#include "display_columns.hpp"
#include "kcoord_process.hpp"

namespace kcoord::ui {
namespace {

using cli::testing_support::ChildSetup;
using cli::testing_support::KcoordTest;
using cli::testing_support::ProcessResult;

// The texts one language is expected to give. no_display stops after "xvfb-run -a " because the
// test appends the program's path, which depends on the build.
struct LanguageCase {
  std::string name;
  bool korean;
  std::string usage;
  std::string options_heading;
  std::string help_option;
  std::string no_display;
};

// Makes GoogleTest print the case's name in place of its contents when a test fails.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

// The flag is captured by value because the returned function runs after In() has ended.
ChildSetup In(bool korean) {
  return [korean] {
    ::setenv("LANG", "C.UTF-8", 1);
    if (korean) ::setenv("LANGUAGE", "ko", 1);
    // QT_QPA_PLATFORM goes as well: a platform such as offscreen would let the window open with no
    // display at all.
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(display);
  };
}

class TheWindowsProgram : public KcoordTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(TheWindowsProgram, HelpsInTheUsersLanguageWithin80Columns) {
  const LanguageCase& c = GetParam();
  // The same setup without a display is used here, so exit status 0 also shows that the help needs
  // none.
  const ProcessResult help = Run({"--help"}, "", In(c.korean));
  ASSERT_EQ(help.status, 0) << help.err;
  EXPECT_TRUE(help.out.starts_with(c.usage + "\n")) << help.out;
  EXPECT_NE(help.out.find("\n" + c.options_heading + "\n" + c.help_option + "\n"), std::string::npos) << help.out;
  // Both sides are booleans: the English sentence must be missing in the Korean run and present in
  // the English one.
  EXPECT_EQ(help.out.find("Opens the kcoord calculator window") == std::string::npos, c.korean) << help.out;
  std::istringstream lines(help.out);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // Counts columns, not bytes: a Hangul syllable is three bytes in UTF-8 but two columns wide.
    EXPECT_LE(test_support::DisplayColumns(line), 80u) << "line " << number << ": " << line;
  }
}

TEST_P(TheWindowsProgram, SaysInTheUsersLanguageThatThereIsNoDisplay) {
  const LanguageCase& c = GetParam();
  const ProcessResult run = Run({}, "", In(c.korean));
  EXPECT_EQ(run.status, 1);
  // The whole error output is compared, so any additional message from Qt would fail the test.
  EXPECT_EQ(run.err, c.no_display + KCOORD_BINARY + "\n");
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Ui, TheWindowsProgram,
    testing::Values(
        LanguageCase{"Korean", true, "사용법: kcoord-gui [OPTION]...", "옵션:",
                     "      --help     이 도움말을 출력하고 끝냅니다",
                     "계산기 창을 열 디스플레이가 없습니다. 가상 X 서버에서 실행하십시오: xvfb-run -a "},
        LanguageCase{"English", false, "Usage: kcoord-gui [OPTION]...", "Options:",
                     "      --help     print this help and exit",
                     "There is no display to open the calculator window on; run it under a virtual X server: "
                     "xvfb-run -a "}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord::ui
