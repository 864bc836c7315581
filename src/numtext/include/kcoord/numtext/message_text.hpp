// Messages for the user, each made from one pattern.
//
// A message is one whole sentence with numbered placeholders, {1} for the
// first argument, {2} for the second, as a translation takes it: the
// translated sentence may put its arguments in another order.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kcoord::numtext {

/// One argument of a message: a text, or a whole number written in decimal.
class MessageArgument {
 public:
  MessageArgument(std::string_view text) : text_(text) {}
  MessageArgument(const std::string& text) : text_(text) {}
  MessageArgument(const char* text) : text_(text) {}
  template <std::integral Number>
  MessageArgument(Number number) : owned_(std::to_string(number)), text_(owned_) {}
  MessageArgument(const MessageArgument&) = delete;
  MessageArgument& operator=(const MessageArgument&) = delete;

  std::string_view text() const { return text_; }

 private:
  std::string owned_;
  std::string_view text_;
};

/// `pattern` with each {N} (N from 1 to 9) replaced by the text of the N-th
/// argument. A placeholder without its argument is left as it is.
std::string MessageText(std::string_view pattern, std::initializer_list<MessageArgument> arguments);

/// The choices as one text to put into a message: "a", "a or b", "a, b or c".
std::string ChoicesText(const std::vector<std::string>& choices);

}  // namespace kcoord::numtext
