/*
 * Fills numbered placeholders in one left-to-right pass over the pattern, and joins choices into
 * one text.
 */
#include "kcoord/numtext/message_text.hpp"

namespace kcoord::numtext {

std::string MessageText(std::string_view pattern, std::initializer_list<MessageArgument> arguments) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const bool placeholder = pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 1] >= '1' &&
                             pattern[at + 1] <= '9' && pattern[at + 2] == '}';
    const auto number = placeholder ? static_cast<std::size_t>(pattern[at + 1] - '0') : 0;
    // 0 marks an ordinary character; {3} with two arguments is copied the same way, character by
    // character.
    if (number == 0 || number > arguments.size()) {
      text += pattern[at];
      continue;
    }
    text += (arguments.begin() + (number - 1))->text();
    // The loop's own step passes the third character; inserted text is not scanned again, so a {2}
    // inside an argument stays.
    at += 2;
  }
  return text;
}

std::string ChoicesText(const std::vector<std::string>& choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // A single choice gets no joiner, and an empty list gives an empty text.
    if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
    text += choices[i];
  }
  return text;
}

}  // namespace kcoord::numtext
