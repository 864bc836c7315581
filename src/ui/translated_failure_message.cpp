#include "kcoord/ui/translated_failure_message.hpp"

#include <QCoreApplication>

#include "kcoord/ui/failure_message.hpp"
#include "kcoord/ui/form_layout.hpp"
#include "kcoord/ui/qt_text.hpp"

namespace kcoord::ui {

QString TranslatedFailureMessage(const conversion::ConversionFailure& failure) {
  const QString reason = ToQString(QuotedFailure(failure).ReasonPhrase().Translated());
  if (!failure.field) return QCoreApplication::translate("FailureMessage", "The conversion stopped: %1.").arg(reason);
  const ControlDesign& box = FormControl(conversion::FieldName(*failure.field));
  //: %1 names the box by the captions over it, %2 says what is wrong with its text.
  return QCoreApplication::translate("FailureMessage", "%1: %2.").arg(ToQString(CaptionsOver(box)), reason);
}

}  // namespace kcoord::ui
