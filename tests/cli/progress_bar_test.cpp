// The text of the progress line.
#include <gtest/gtest.h>

#include "kcoord/cli/progress_bar.hpp"

namespace kcoord::cli {
namespace {

// Compares whole lines: 0.5 fills 15 of the bar's 30 cells, 1.2 is held at 100%, and std::nullopt
// leaves just the row count.
TEST(ProgressLine, ShowsTheBarWhenTheSizeIsKnownAndTheRowsAlways) {
  EXPECT_EQ(ProgressLine(0, 0.0), "[..............................] 0%  0 rows");
  EXPECT_EQ(ProgressLine(1234, 0.5), "[###############...............] 50%  1234 rows");
  EXPECT_EQ(ProgressLine(9, 1.2), "[##############################] 100%  9 rows");
  EXPECT_EQ(ProgressLine(42, std::nullopt), "42 rows");
}

}  // namespace
}  // namespace kcoord::cli
