// The one font of every control.
#pragma once

#include <QFont>

namespace kcoord::ui {

/// "굴림" at 9.75 points, regular. Linux has no such face, so the first
/// call registers the Korean faces that stand in for it ("NanumGothic" from
/// fonts-nanum, then "Noto Sans CJK KR"); without one, Hangul draws as
/// empty boxes.
QFont FormFont();

}  // namespace kcoord::ui
