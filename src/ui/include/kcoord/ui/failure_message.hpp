// How the window tells the user why a conversion stopped.
#pragma once

#include <string>

#include "kcoord/conversion/pipeline.hpp"

namespace kcoord::ui {

/// `failure` with its text quoted for a message: a text of more than 40
/// characters by its first 40 and "…", cut between UTF-8 characters.
conversion::ConversionFailure QuotedFailure(const conversion::ConversionFailure& failure);

/// Names a failing field by the captions over it and quotes its text
/// (QuotedFailure), `Z-값(m): "12x" is not a number.`; names the step of an
/// arithmetic fault, `The conversion stopped: arithmetic fault in TmInverse:
/// D2.` In English, and free of Qt, for the web page too.
std::string FailureMessage(const conversion::ConversionFailure& failure);

}  // namespace kcoord::ui
