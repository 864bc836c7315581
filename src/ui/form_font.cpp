#include "kcoord/ui/form_font.hpp"

#include <QStringList>

namespace kcoord::ui {
namespace {

constexpr double kPointSize = 9.75;

QString FaceName() { return QStringLiteral("굴림"); }

}  // namespace

QFont FormFont() {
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

}  // namespace kcoord::ui
