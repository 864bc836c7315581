// A message kept as its English text and its arguments, worded only where
// it is shown: the reason a point failed is English in a file's error cell,
// which scripts read, and in the user's language on a terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kcoord/messages/message.hpp"

namespace kcoord::messages {

class Phrase {
 public:
  /// No phrase at all: empty().
  Phrase() = default;

  /// The message `english` (a message of the catalogue, as Message()'s)
  /// with its arguments, texts or integers, for its placeholders.
  template <typename... Arguments>
  explicit Phrase(const char* english, const Arguments&... arguments)
      : english_(english), arguments_{ArgumentText(arguments)...} {}

  /// `text` as it is in every language, e.g. a reason read from a file.
  static Phrase AsWritten(std::string text);

  /// This phrase about `subject`, named before it: `lon: "abc" is not a
  /// number`. The name is the same in every language.
  Phrase About(std::string_view subject) &&;

  bool empty() const { return english_ == nullptr; }
  void clear();

  std::string English() const;
  /// In the user's language (Translated()), English where the catalogue has
  /// no translation.
  std::string Translated() const;

 private:
  std::string Worded(const char* format) const;

  const char* english_ = nullptr;
  std::vector<std::string> arguments_;
  std::string subject_;
};

}  // namespace kcoord::messages
