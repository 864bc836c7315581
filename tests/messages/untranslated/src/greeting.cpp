// A source with a message that has a translation and one that has none,
// for the check of the catalogues to name the second.
#include "kcoord/messages/message.hpp"

const char* const kTranslated = kcoord::messages::ForTranslation("a message with its translation");
const char* const kUntranslated = kcoord::messages::ForTranslation("a message without its translation");
