// The messages kcoord writes for its user, in the language of the user's
// locale where kcoord's catalogue (gettext's text domain "kcoord") has them
// and in English otherwise. A message is its English text, which is also
// its key in the catalogue, with numbered placeholders {0}, {1}, ... for
// its arguments, so that a translation puts them in its own word order.
//
// xgettext finds the messages by these function names
// (tools/kcoord_catalogue.py): an English text given to Translated(),
// Message(), PluralMessage(), ForTranslation() or Phrase() (phrase.hpp) is
// a message of the catalogue.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kcoord::messages {

inline constexpr const char* kTextDomain = "kcoord";

/// Makes the messages of this process follow the user's locale (LANGUAGE,
/// LC_ALL, LC_MESSAGES, LANG), with the catalogues found under
/// `catalogue_folder` (LANGUAGE/LC_MESSAGES/kcoord.mo). Sets LC_MESSAGES
/// and LC_CTYPE (which the translations are written in) from the
/// environment and nothing else: number texts stay those of the C locale.
void FollowTheUsersLanguage(const std::string& catalogue_folder);

/// The folder of the catalogues of kcoord's own programs:
/// $KCOORD_LOCALEDIR for a program run where it was built, else the locale
/// folder installed beside the program (../share/locale from its bin/).
std::string ProgramCatalogueFolder();

/// `english` itself, for a table of texts that are translated where they
/// are shown (with Translated()): it marks them for the catalogue.
constexpr const char* ForTranslation(const char* english) { return english; }

/// `english` in the user's language, or itself when the catalogue has no
/// translation for it (or the locale is C).
const char* Translated(const char* english);

/// `format` with each {N} replaced by arguments[N]; a placeholder without
/// an argument, and every other brace, stays as it is.
std::string Format(std::string_view format, std::span<const std::string> arguments);

/// The text of a message argument: a text as it is, an integer in decimal.
inline std::string ArgumentText(std::string_view text) { return std::string(text); }
inline std::string ArgumentText(std::integral auto number) { return std::to_string(number); }

/// The message `english`, translated, with its arguments in its placeholders.
template <typename... Arguments>
std::string Message(const char* english, const Arguments&... arguments) {
  const std::array<std::string, sizeof...(Arguments)> texts{ArgumentText(arguments)...};
  return Format(Translated(english), texts);
}

/// `singular` or `plural`, as `count` asks in the user's language (in
/// English the singular for 1 only), translated.
const char* TranslatedPlural(const char* singular, const char* plural, std::uint64_t count);

/// The message `singular` or `plural` for `count`, translated, with its
/// arguments in its placeholders.
template <typename... Arguments>
std::string PluralMessage(const char* singular, const char* plural, std::uint64_t count,
                          const Arguments&... arguments) {
  const std::array<std::string, sizeof...(Arguments)> texts{ArgumentText(arguments)...};
  return Format(TranslatedPlural(singular, plural, count), texts);
}

/// "a, b and c": `items` joined as a list in the user's language.
std::string ListText(std::span<const std::string> items);

/// "a, b or c": `choices` as the alternatives of a message (one of them is
/// meant), in the user's language.
std::string ChoicesText(std::span<const std::string> choices);

}  // namespace kcoord::messages
