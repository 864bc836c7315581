// A message's placeholders and lists, in English (the C locale of a test).
#include "kcoord/messages/message.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case_name.hpp"

namespace kcoord::messages {
namespace {

struct FormatCase {
  std::string name;
  std::string format;
  std::vector<std::string> arguments;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase; without it a failure would show the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Formats : public testing::TestWithParam<FormatCase> {};

TEST_P(Formats, PutTheArgumentsInTheirPlaceholders) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(Format(c.format, c.arguments), c.text);
}

// Placeholders count from 0. "{0} {2}" with two arguments keeps "{2}", as the last index is 1.
// Inserted text is not scanned again: "{0}" with the arguments "{1}" and "y" gives "{1}", not "y".
// "{10}" is read as one number, so it takes the eleventh argument.
INSTANTIATE_TEST_SUITE_P(
    Messages, Formats,
    testing::Values(FormatCase{"in the translation's order", "{1}에서 {0}(으)로", {"a", "b"}, "b에서 a(으)로"},
                    FormatCase{"an argument twice", "{0} and {0}", {"x"}, "x and x"},
                    FormatCase{"a placeholder without its argument", "{0} {2}", {"x", "y"}, "x {2}"},
                    FormatCase{"braces that are no placeholder", "{x} {} {", {"a"}, "{x} {} {"},
                    FormatCase{"an argument that looks like a placeholder", "{0}", {"{1}", "y"}, "{1}"},
                    FormatCase{"the eleventh argument",
                               "{10}",
                               {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"},
                               "ten"},
                    FormatCase{"no placeholder", "plain", {}, "plain"}),
    test_support::CaseName());

TEST(Message, WritesIntegersInDecimalAndTextsAsTheyAre) {
  // Arguments of different types mix in one call, signed and unsigned integers among them, without
  // being turned into text first.
  EXPECT_EQ(Message("{0} of {1} rows in {2}", std::uint64_t{3}, 12, std::string("in.csv")), "3 of 12 rows in in.csv");
  EXPECT_EQ(Message("{0} of {1} rows, {0} again", 3, -4), "3 of -4 rows, 3 again");
}

TEST(Message, PutsEachArgumentWhereItsNumberStandsInAnyOrder) {
  // A translation may name the line before the file.
  EXPECT_EQ(Message("{1}번째 줄, {0}", "in.csv", std::uint64_t{12}), "12번째 줄, in.csv");
}

TEST(PluralMessage, TakesTheSingularForOneOnlyInEnglish) {
  // The number is passed twice, to choose the form and to fill "{0}". Zero takes the plural.
  EXPECT_EQ(PluralMessage("{0} byte", "{0} bytes", 1, 1), "1 byte");
  EXPECT_EQ(PluralMessage("{0} byte", "{0} bytes", 0, 0), "0 bytes");
  EXPECT_EQ(PluralMessage("{0} byte", "{0} bytes", 2, 2), "2 bytes");
}

TEST(ListText, JoinsWithCommasAndAnd) {
  // An empty list gives an empty text and a single item stands alone. From two items on, "and"
  // joins the last one, with no comma before it: "an area, a datum and a unit".
  EXPECT_EQ(ListText(std::vector<std::string>{}), "");
  EXPECT_EQ(ListText(std::vector<std::string>{"an area"}), "an area");
  EXPECT_EQ(ListText(std::vector<std::string>{"an area", "a datum"}), "an area and a datum");
  EXPECT_EQ(ListText(std::vector<std::string>{"an area", "a datum", "a unit"}), "an area, a datum and a unit");
}

TEST(ChoicesText, JoinsWithCommasAndOr) {
  // The same shape as ListText, with "or" before the last item.
  EXPECT_EQ(ChoicesText(std::vector<std::string>{}), "");
  EXPECT_EQ(ChoicesText(std::vector<std::string>{"a"}), "a");
  EXPECT_EQ(ChoicesText(std::vector<std::string>{"a", "b"}), "a or b");
  EXPECT_EQ(ChoicesText(std::vector<std::string>{"a", "b", "c"}), "a, b or c");
}

}  // namespace
}  // namespace kcoord::messages
