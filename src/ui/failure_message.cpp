#include "kcoord/ui/failure_message.hpp"

#include <cstddef>
#include <string>

#include "kcoord/ui/form_layout.hpp"

namespace kcoord::ui {
namespace {

// A box may hold a megabyte that was pasted into it: quoted whole, it runs
// off the message box and takes seconds to lay out.
constexpr std::size_t kQuotedCharacters = 40;

// The first kQuotedCharacters characters of `text` and "…", cut between
// UTF-8 characters; `text` itself when it is no longer.
std::string Shortened(const std::string& text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool continues_a_character = (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    if (!continues_a_character && characters++ == kQuotedCharacters) return text.substr(0, at) + "…";
  }
  return text;
}

}  // namespace

conversion::ConversionFailure QuotedFailure(const conversion::ConversionFailure& failure) {
  return {failure.kind, failure.field, Shortened(failure.text), failure.step};
}

std::string FailureMessage(const conversion::ConversionFailure& failure) {
  const std::string reason = QuotedFailure(failure).Reason();
  if (!failure.field) return "The conversion stopped: " + reason + ".";
  return CaptionsOver(FormControl(conversion::FieldName(*failure.field))) + ": " + reason + ".";
}

}  // namespace kcoord::ui
