#include "kcoord/ui/overflow_line_edit.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <cmath>

namespace kcoord::ui {
namespace {

// QLineEdit keeps this many pixels free on either side of its text.
constexpr int kTextMargin = 2;

}  // namespace

OverflowLineEdit::OverflowLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { UpdateToolTip(); });
}

bool OverflowLineEdit::TextFits() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents =
      style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
  const int room = contents.width() - 2 * kTextMargin;
  // The text's width plus one pixel for the cursor, rounded as QLineEdit
  // rounds it before it decides to scroll.
  const int used = static_cast<int>(std::lround(QFontMetricsF(font()).horizontalAdvance(displayText()))) + 1;
  return used <= room;
}

void OverflowLineEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  UpdateToolTip();
}

void OverflowLineEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) UpdateToolTip();
}

void OverflowLineEdit::UpdateToolTip() {
  if (TextFits()) {
    setToolTip({});
    return;
  }
  // A tooltip that looks like markup is drawn as markup: the user's text is
  // shown as typed.
  const QString text = displayText();
  setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text);
}

}  // namespace kcoord::ui
