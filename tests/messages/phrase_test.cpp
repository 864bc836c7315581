// A phrase in English (the C locale of a test, where a translation is the
// English itself): its arguments, its subject and a text as written.
#include "kcoord/messages/phrase.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kcoord::messages {
namespace {

TEST(Phrase, PutsItsArgumentsInItsPlaceholders) {
  const Phrase phrase("the row has {0} fields, the header {1}", std::uint64_t{3}, 4);
  EXPECT_EQ(phrase.English(), "the row has 3 fields, the header 4");
  EXPECT_EQ(phrase.Translated(), phrase.English());
}

TEST(Phrase, NamesItsSubjectBeforeItself) {
  EXPECT_EQ(Phrase("\"{0}\" is not a number", "12x").About("lon").English(), "lon: \"12x\" is not a number");
}

TEST(Phrase, KeepsATextAsWrittenWhateverItsBraces) {
  const Phrase phrase = Phrase::AsWritten("x: {0} {1} as the file had it");
  EXPECT_EQ(phrase.English(), "x: {0} {1} as the file had it");
  EXPECT_EQ(phrase.Translated(), phrase.English());
}

TEST(Phrase, IsEmptyWhenMadeSoOrCleared) {
  EXPECT_TRUE(Phrase().empty());
  EXPECT_EQ(Phrase().English(), "");
  Phrase phrase = Phrase("empty").About("y");
  EXPECT_FALSE(phrase.empty());
  phrase.clear();
  EXPECT_TRUE(phrase.empty());
  EXPECT_EQ(phrase.Translated(), "");
}

}  // namespace
}  // namespace kcoord::messages
