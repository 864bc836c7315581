/*
 * Makes the form's font, with fallback faces for systems that lack its own, and tests whether the
 * result can draw Hangul. The test gets its font from the same function, so the fallbacks are
 * registered before it looks.
 */
#include "kcoord/ui/form_font.hpp"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStringList>

namespace kcoord::ui {
namespace {

constexpr double kPointSize = 9.75;

// 한, the first syllable of 한글: a font with it has the syllables of the
// captions too.
constexpr char32_t kHangulSyllable = U'\uD55C';

QString FaceName() { return QStringLiteral("굴림"); }

}  // namespace

QFont FormFont() {
  // Qt keeps substitutions for the whole application: a list that is already there stays as it is.
  if (QFont::substitutes(FaceName()).isEmpty()) {
    QFont::insertSubstitutions(FaceName(), {QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR")});
  }
  QFont font(FaceName());
  font.setPointSizeF(kPointSize);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

bool FormFontDrawsHangul() { return QFontMetrics(FormFont()).inFontUcs4(kHangulSyllable); }

QString MissingHangulFontNotice() {
  return QCoreApplication::translate(
      "FormFont",
      "No installed font has Hangul, so the window's Korean captions show as empty boxes: "
      "install fonts-nanum (or fonts-noto-cjk or fonts-unfonts-core).");
}

}  // namespace kcoord::ui
