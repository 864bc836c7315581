#include "kcoord/ui/failure_message.hpp"

#include "kcoord/ui/form_layout.hpp"

namespace kcoord::ui {

std::string FailureMessage(const conversion::ConversionFailure& failure) {
  const std::string reason = failure.Reason();
  if (!failure.field) return "The conversion stopped: " + reason + ".";
  return CaptionsOver(FormControl(conversion::FieldName(*failure.field))) + ": " + reason + ".";
}

}  // namespace kcoord::ui
