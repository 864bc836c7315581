// Why a conversion stopped, in the user's language.
#pragma once

#include <QString>

#include "kcoord/conversion/pipeline.hpp"

namespace kcoord::ui {

/// FailureMessage() (failure_message.hpp) in the user's language
/// (FollowTheUsersLanguage()): Korean under a Korean locale.
QString TranslatedFailureMessage(const conversion::ConversionFailure& failure);

}  // namespace kcoord::ui
