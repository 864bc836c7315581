#include "kcoord/ui/failure_message.hpp"

#include "kcoord/ui/form_layout.hpp"
#include "kcoord/ui/qt_text.hpp"

namespace kcoord::ui {

QString FailureMessage(const conversion::ConversionFailure& failure) {
  const QString reason = ToQString(failure.Reason());
  if (!failure.field) return QStringLiteral("The conversion stopped: %1.").arg(reason);
  const ControlDesign& box = FormControl(conversion::FieldName(*failure.field));
  return QStringLiteral("%1: %2.").arg(ToQString(CaptionsOver(box)), reason);
}

}  // namespace kcoord::ui
