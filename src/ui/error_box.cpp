#include "kcoord/ui/error_box.hpp"

#include <QMessageBox>

#include "kcoord/ui/captions.hpp"
#include "kcoord/ui/qt_text.hpp"

namespace kcoord::ui {

QString ApplicationTitle() { return ToQString(kWindowCaption) + ToQString(kCredit); }

void ShowErrorBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent);
  // The text may quote what the user typed: never read it as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace kcoord::ui
