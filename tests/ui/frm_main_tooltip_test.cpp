// A box whose text is too wide to show whole carries the whole text as its
// tooltip; one that shows its text whole has none.
#include <QComboBox>
#include <QTest>
#include <QTextDocument>
#include <memory>

#include "kcoord/ui/frm_main.hpp"
#include "ui_test_support.hpp"

using ui_test::Box;
using ui_test::Find;

namespace {

// Whether QLineEdit itself scrolls `box` to show the end of its text: it
// decides when it paints, so paint with the cursor at the start, then at the
// end, and see where the start of the text went.
bool QtScrollsToShowTheEnd(QLineEdit& box) {
  // Moves the cursor to the start without painting, so the scroll offset of the last paint still
  // applies and the cursor's left edge shows where the text begins under that offset.
  const auto start_of_text = [&box] {
    box.setCursorPosition(0);
    return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
  };
  box.setCursorPosition(0);
  // grab() paints at once, which brings the scroll offset up to date for the current cursor
  // position without waiting for the event loop.
  box.grab();
  const int unscrolled = start_of_text();
  box.setCursorPosition(static_cast<int>(box.text().size()));
  box.grab();
  // If the last paint scrolled the text, its start has moved left of the unscrolled place; if the
  // text fits, both readings are equal.
  return start_of_text() < unscrolled;
}

}  // namespace

class FrmMainToolTipTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { window_.reset(); }

  void tipExactlyWhenTheTextScrolls_data();
  void tipExactlyWhenTheTextScrolls();
  void tipExactlyWhenTheTextScrollsAtEveryWidth();
  void secondsOfFiveDecimals();
  void tipGoesWhenTheTextFitsAgain();
  void typedTextUpdatesTheTip();
  void convertedOutputsCarryTheirTexts();
  void markupIsShownAsTyped();

 private:
  std::unique_ptr<kcoord::ui::frmMain> window_;
};

void FrmMainToolTipTest::init() {
  window_ = std::make_unique<kcoord::ui::frmMain>(QLocale::c());
  QVERIFY(ui_test::ShowActive(*window_));
}

// One box of each width: degrees, seconds, X/Y/Z, decimal degrees.
void FrmMainToolTipTest::tipExactlyWhenTheTextScrolls_data() {
  QTest::addColumn<QString>("box");
  for (const char* name : {"txtdms(0)", "txtdms(8)", "txtco(3)", "txtLLTM(2)"}) QTest::newRow(name) << name;
}

void FrmMainToolTipTest::tipExactlyWhenTheTextScrolls() {
  QFETCH(QString, box);
  QLineEdit* edit = Box(*window_, box);
  const QString digits = QStringLiteral("-127.123456789012345678901");
  bool scrolled_once = false;
  // Tries every prefix from the empty text to all 26 characters, so the change from no tip to a
  // tip is met at whatever length it falls in this font and box.
  for (qsizetype length = 0; length <= digits.size(); ++length) {
    const QString text = digits.left(length);
    edit->setText(text);
    const bool scrolls = QtScrollsToShowTheEnd(*edit);
    scrolled_once = scrolled_once || scrolls;
    QCOMPARE(edit->toolTip(), scrolls ? text : QString());
  }
  // Without this the test would pass on a box so wide that nothing scrolls, having compared only
  // empty tips.
  QVERIFY2(scrolled_once, "the longest text fits; the case tests nothing");
}

// A pixel more or less decides; the box keeps its font and height.
void FrmMainToolTipTest::tipExactlyWhenTheTextScrollsAtEveryWidth() {
  QLineEdit* seconds = Box(*window_, "txtdms(8)");
  const QString text = QStringLiteral("39.97801");
  seconds->setText(text);
  // The text stays the same while the width goes from 30 to 90 pixels, so the tip has to be
  // updated on a resize and not only when the text changes.
  for (int width = 30; width <= 90; ++width) {
    seconds->resize(width, seconds->height());
    QCOMPARE(seconds->toolTip(), QtScrollsToShowTheEnd(*seconds) ? text : QString());
  }
  // At the last width, 90, the text fits. This fixes the end of the range independently of the
  // scrolling check.
  QCOMPARE(seconds->toolTip(), QString());
}

void FrmMainToolTipTest::secondsOfFiveDecimals() {
  QLineEdit* seconds = Box(*window_, "txtdms(8)");
  seconds->setText(QStringLiteral("39.97801"));
  QCOMPARE(seconds->toolTip(), QStringLiteral("39.97801"));
  seconds->setText(QStringLiteral("1.5"));
  QCOMPARE(seconds->toolTip(), QString());
  // The same text fits a wider box.
  QLineEdit* height = Box(*window_, "txtco(5)");
  height->setText(QStringLiteral("39.97801"));
  QCOMPARE(height->toolTip(), QString());
}

void FrmMainToolTipTest::tipGoesWhenTheTextFitsAgain() {
  QLineEdit* seconds = Box(*window_, "txtdms(11)");
  seconds->setText(QStringLiteral("10.89675"));
  QCOMPARE(seconds->toolTip(), QStringLiteral("10.89675"));
  // Emptying the box must remove the tip too, or the old value would still appear over an empty
  // field.
  seconds->clear();
  QCOMPARE(seconds->toolTip(), QString());
}

void FrmMainToolTipTest::typedTextUpdatesTheTip() {
  Find<QComboBox>(*window_, "cboSystem(0)")->setCurrentIndex(ui_test::kGeographic);
  QLineEdit* seconds = Box(*window_, "txtdms(2)");
  ui_test::Type(seconds, QStringLiteral("43.5"));
  QCOMPARE(seconds->toolTip(), QString());
  // Real key presses take the text from "43.5", which fits, to "43.57345", which does not. Three
  // backspaces then leave "43.57", which fits again.
  QTest::keyClicks(seconds, QStringLiteral("7345"));
  QCOMPARE(seconds->toolTip(), QStringLiteral("43.57345"));
  QTest::keyClick(seconds, Qt::Key_Backspace);
  QTest::keyClick(seconds, Qt::Key_Backspace);
  QTest::keyClick(seconds, Qt::Key_Backspace);
  QCOMPARE(seconds->toolTip(), QString());
}

void FrmMainToolTipTest::convertedOutputsCarryTheirTexts() {
  Find<QComboBox>(*window_, "cboEllips(1)")->setCurrentIndex(ui_test::kWgs84);
  Find<QComboBox>(*window_, "cboSystem(1)")->setCurrentIndex(ui_test::kGeographic);
  ui_test::Type(Box(*window_, "txtco(0)"), QStringLiteral("198056.4417"));
  ui_test::Type(Box(*window_, "txtco(1)"), QStringLiteral("451935.2860"));
  ui_test::Type(Box(*window_, "txtco(2)"), QStringLiteral("38.21"));
  QTest::mouseClick(Find<QPushButton>(*window_, "cmdTrans"), Qt::LeftButton);
  QCOMPARE(Box(*window_, "txtdms(8)")->toolTip(), QStringLiteral("43.57345"));
  QCOMPARE(Box(*window_, "txtdms(11)")->toolTip(), QStringLiteral("10.89675"));
  for (QLineEdit* box : window_->findChildren<QLineEdit*>()) {
    const QString tip = box->toolTip();
    // Holds for every line edit, typed or filled by the conversion: a tip left over from an
    // earlier text would differ from the box. Plain numbers need no escaping, so tip and text can
    // be compared directly.
    QVERIFY2(tip.isEmpty() || tip == box->text(), qPrintable(box->objectName() + ": " + tip));
  }
}

// Qt renders a tooltip that looks like rich text as HTML, so the raw text would appear as a bold
// 12 followed by x. Reading the tip as HTML and taking its plain text must give back every typed
// character, tags included.
void FrmMainToolTipTest::markupIsShownAsTyped() {
  QLineEdit* seconds = Box(*window_, "txtdms(8)");
  const QString typed = QStringLiteral("<b>12</b>x");
  seconds->setText(typed);
  QTextDocument shown;
  shown.setHtml(seconds->toolTip());
  QCOMPARE(shown.toPlainText(), typed);
}

QTEST_MAIN(FrmMainToolTipTest)
#include "frm_main_tooltip_test.moc"
