// How the window tells the user why a conversion stopped.
#pragma once

#include <QString>

#include "kcoord/conversion/pipeline.hpp"

namespace kcoord::ui {

/// Names a failing field by the captions over it and quotes its text,
/// `Z-값(m): "12x" is not a number.`, a text of more than 40 characters by
/// its first 40 and "…"; names the step of an arithmetic fault,
/// `The conversion stopped: arithmetic fault in TmInverse: D2.`, in the
/// user's language (FollowTheUsersLanguage()).
QString FailureMessage(const conversion::ConversionFailure& failure);

}  // namespace kcoord::ui
