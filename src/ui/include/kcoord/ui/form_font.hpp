// The one font of every control.
#pragma once

#include <QFont>
#include <QString>

namespace kcoord::ui {

/// "굴림" at 9.75 points, regular. Linux has no such face, so the first
/// call registers the Korean faces that stand in for it ("NanumGothic" from
/// fonts-nanum, then "Noto Sans CJK KR"); without one, Hangul draws as
/// empty boxes.
QFont FormFont();

/// Whether FormFont() draws Hangul: its face, a stand-in or any font Qt
/// falls back to for the characters it lacks. False where no installed
/// font has Hangul.
bool FormFontDrawsHangul();

/// The line kcoord-gui writes on standard error when FormFontDrawsHangul()
/// is false, in the user's language: it names the packages with a font
/// that has Hangul.
QString MissingHangulFontNotice();

}  // namespace kcoord::ui
