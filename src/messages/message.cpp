/*
 * Looks up translations through gettext and puts arguments into the numbered placeholders of the
 * text found. FollowTheUsersLanguage() has to run first, since lookups made under the initial C
 * locale give back the English. The list functions build on Message(), so their separators are
 * translated too.
 */
#include "kcoord/messages/message.hpp"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kcoord::messages {

void FollowTheUsersLanguage(const std::string& catalogue_folder) {
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  ::bindtextdomain(kTextDomain, catalogue_folder.c_str());
  // The translations reach the user as UTF-8 whatever LC_CTYPE's charset
  // is, as every other text kcoord writes.
  ::bind_textdomain_codeset(kTextDomain, "UTF-8");
}

std::string ProgramCatalogueFolder() {
  const char* const given = std::getenv("KCOORD_LOCALEDIR");
  // An empty variable counts as unset.
  if (given != nullptr && *given != '\0') return given;
  std::error_code error;
  // The link names the running binary whatever the working directory or PATH; when it cannot be
  // read, the error code leads to the folder fixed at build time instead of an exception.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return KCOORD_INSTALLED_CATALOGUES;
  return (program.parent_path() / KCOORD_CATALOGUES_FROM_PROGRAM).lexically_normal().string();
}

const char* Translated(const char* english) { return ::dgettext(kTextDomain, english); }

const char* TranslatedPlural(const char* singular, const char* plural, std::uint64_t count) {
  return ::dngettext(kTextDomain, singular, plural, static_cast<unsigned long>(count));
}

std::string Format(std::string_view format, std::span<const std::string> arguments) {
  std::string text;
  text.reserve(format.size());
  for (std::size_t at = 0; at < format.size();) {
    const std::size_t open = format.find('{', at);
    text.append(format.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
    if (open == std::string_view::npos) break;
    std::size_t end = open + 1;
    std::size_t index = 0;
    while (end < format.size() && format[end] >= '0' && format[end] <= '9') {
      index = index * 10 + static_cast<std::size_t>(format[end++] - '0');
    }
    // Only digits closed by a brace and within the arguments count. Otherwise the brace alone is
    // copied and the scan resumes right after it, so "{{0}" gives "{" and argument 0. Inserted
    // arguments are never scanned again.
    const bool placeholder = end > open + 1 && end < format.size() && format[end] == '}' && index < arguments.size();
    if (placeholder) {
      text += arguments[index];
      at = end + 1;
    } else {
      text += '{';
      at = open + 1;
    }
  }
  return text;
}

namespace {

// "a, b" then "…, c", and the last pair joined by `last_pair`, a message of
// the head and the last item.
std::string JoinedText(std::span<const std::string> items, const char* last_pair) {
  if (items.empty()) return {};
  std::string head = items.front();
  // Stops before the last item: a, b, c makes the head "a, b", and last_pair then gives "a, b and
  // c".
  for (std::size_t i = 1; i + 1 < items.size(); ++i) head = Message("{0}, {1}", head, items[i]);
  if (items.size() == 1) return head;
  return Message(last_pair, head, items.back());
}

}  // namespace

std::string ListText(std::span<const std::string> items) {
  return JoinedText(items, ForTranslation("{0} and {1}"));
}

std::string ChoicesText(std::span<const std::string> choices) {
  return JoinedText(choices, ForTranslation("{0} or {1}"));
}

}  // namespace kcoord::messages
