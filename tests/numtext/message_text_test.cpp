/*
 * Checks that MessageText fills placeholders numbered from 1 by position, repeats included, and
 * leaves what it cannot fill.
 */
#include "kcoord/numtext/message_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kcoord::numtext {
namespace {

TEST(MessageText, PutsEachArgumentWhereItsNumberStandsInAnyOrder) {
  // A translation may name the line before the file.
  EXPECT_EQ(MessageText("{2}번째 줄, {1}", {"in.csv", std::uint64_t{12}}), "12번째 줄, in.csv");
  EXPECT_EQ(MessageText("{1} of {2} rows, {1} again", {3, -4}), "3 of -4 rows, 3 again");
}

TEST(MessageText, LeavesOtherBracesAndPlaceholdersWithoutArgumentsAsTheyAre) {
  const std::string owned = "x";
  // With one argument only "{1}" is filled; "{0}" lies below the first number, "{2}" and "{12}"
  // above the last.
  EXPECT_EQ(MessageText("{0} {1} {2} {x} {12} {", {owned}), "{0} x {2} {x} {12} {");
}

}  // namespace
}  // namespace kcoord::numtext
