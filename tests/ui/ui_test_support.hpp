// Helpers shared by the window tests: finding controls by name, typing,
// and closing the modal boxes a conversion shows.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/geodesy/message_sink.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "recording_sink.hpp"

namespace ui_test {

// Positions in the ellipsoid and system lists, as the ints of Qt Test data.
inline constexpr int kBessel = kcoord::geodesy::kBessel;
inline constexpr int kWgs84 = kcoord::geodesy::kWgs84;
inline constexpr int kGeographic = kcoord::geodesy::kGeographic;
inline constexpr int kTmWest = kcoord::geodesy::kTmWest;
inline constexpr int kTmCentral = kcoord::geodesy::kTmCentral;
inline constexpr int kTmEast = kcoord::geodesy::kTmEast;
inline constexpr int kKatec = kcoord::geodesy::kKatec;
inline constexpr int kUtm52 = kcoord::geodesy::kUtm52;

/// The control of `window` named `name`; throws (failing the test) when
/// there is none of that type.
template <typename Control>
Control* Find(const QWidget& window, const QString& name) {
  auto* control = window.findChild<Control*>(name);
  if (control == nullptr) throw std::runtime_error("no control " + name.toStdString());
  return control;
}

inline QLineEdit* Box(const QWidget& window, const QString& name) { return Find<QLineEdit>(window, name); }

/// The object name of the widget with the keyboard focus.
inline QString FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? QStringLiteral("<none>") : focus->objectName();
}

/// Shows `window` and waits until it is active; false when it never is.
inline bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

/// Replaces the text of `box` by typing, as a user would.
inline void Type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

/// What a modal message box showed.
struct SeenBox {
  QString title;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QAbstractButton*>::size_type button_count = 0;
  bool has_ok = false;
  QString ok_text;
};

/// Watches for application-modal boxes from a timer and closes each with its
/// OK button, so a test that opens one cannot hang. `while_open` runs before
/// each box is closed, to look at the window behind it.
class ModalBoxCloser : public QObject {
 public:
  explicit ModalBoxCloser(std::function<void()> while_open = {}) : while_open_(std::move(while_open)) {
    connect(&timer_, &QTimer::timeout, this, &ModalBoxCloser::Poll);
    timer_.start(5);
  }

  const std::vector<SeenBox>& seen() const { return seen_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      modal->close();
      return;
    }
    QAbstractButton* ok_button = box->button(QMessageBox::Ok);
    seen_.push_back({box->windowTitle(), box->text(), box->textFormat(), box->icon(), box->buttons().size(),
                     ok_button != nullptr, ok_button != nullptr ? ok_button->text() : QString()});
    if (while_open_) while_open_();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->reject();
    }
  }

  std::function<void()> while_open_;
  QTimer timer_;
  std::vector<SeenBox> seen_;
};

/// Keeps the engine's messages of a conversion run without the window.
using test_support::RecordingSink;

}  // namespace ui_test
