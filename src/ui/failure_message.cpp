#include "kcoord/ui/failure_message.hpp"

#include <QCoreApplication>
#include <cstddef>
#include <string>

#include "kcoord/ui/form_layout.hpp"
#include "kcoord/ui/qt_text.hpp"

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

QString FailureMessage(const conversion::ConversionFailure& failure) {
  const conversion::ConversionFailure quoted{failure.kind, failure.field, Shortened(failure.text), failure.step};
  const QString reason = ToQString(quoted.TranslatedReason());
  if (!failure.field) return QCoreApplication::translate("FailureMessage", "The conversion stopped: %1.").arg(reason);
  const ControlDesign& box = FormControl(conversion::FieldName(*failure.field));
  //: %1 names the box by the captions over it, %2 says what is wrong with its text.
  return QCoreApplication::translate("FailureMessage", "%1: %2.").arg(ToQString(CaptionsOver(box)), reason);
}

}  // namespace kcoord::ui
