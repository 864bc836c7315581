/*
 * Words a stored message on demand: both languages share Worded(), which fills the placeholders
 * first and then puts the subject in front, so braces in a subject stay as they are.
 */
#include "kcoord/messages/phrase.hpp"

#include <utility>

namespace kcoord::messages {
namespace {

// Not a message of the catalogue: a text as written has no translation.
constexpr const char* kAsWritten = "{0}";

}  // namespace

Phrase Phrase::AsWritten(std::string text) { return Phrase(kAsWritten, text); }

Phrase Phrase::About(std::string_view subject) && {
  subject_ = subject;
  return std::move(*this);
}

void Phrase::clear() {
  english_ = nullptr;
  arguments_.clear();
  subject_.clear();
}

std::string Phrase::Worded(const char* format) const {
  std::string text = Format(format, arguments_);
  return subject_.empty() ? text : subject_ + ": " + text;
}

std::string Phrase::English() const { return empty() ? std::string() : Worded(english_); }

std::string Phrase::Translated() const {
  if (empty()) return {};
  // Compares addresses, not characters: only phrases made by AsWritten() hold this pointer, and
  // they skip the catalogue.
  return Worded(english_ == kAsWritten ? english_ : messages::Translated(english_));
}

}  // namespace kcoord::messages
