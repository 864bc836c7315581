// The window's own behaviour: start-up, the enabling rule, the focus order
// and the keys.
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "kcoord/ui/frm_main.hpp"
#include "ui_test_support.hpp"

using ui_test::Box;
using ui_test::Find;
using ui_test::FocusName;
using ui_test::kGeographic;
using ui_test::kTmWest;
using ui_test::kUtm52;

namespace {

// The six input boxes for an angle in degrees, minutes and seconds, longitude in 0 to 2 and
// latitude in 3 to 5. They are enabled only while the input system is geographic. They stand in
// Tab order, because focusOrder splices this list into its expected order.
const QStringList kInputDms{"txtdms(0)", "txtdms(1)", "txtdms(2)", "txtdms(3)", "txtdms(4)", "txtdms(5)"};

// The Tab order from the exit button on; the same in both modes.
const QStringList kFromExit{"cmdExit",   "cboEllips(0)", "cboSystem(0)", "cmdTrans",   "txtco(4)",
                            "txtco(3)",  "cboSystem(1)", "cboEllips(1)", "txtLLTM(2)", "txtLLTM(3)",
                            "txtdms(6)", "txtdms(7)",    "txtdms(8)",    "txtdms(9)",  "txtdms(10)",
                            "txtdms(11)", "txtco(5)"};

}  // namespace

// Qt Test calls init before and cleanup after every test function and every data row, so no row
// sees texts, choices or focus left by another.
class FrmMainBehaviourTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { window_.reset(); }

  void startUp();
  void enablingRule_data();
  void enablingRule();
  void disabledBoxKeepsItsText();
  void ellipsoidChoiceRunsNoHandler();
  void focusOrder_data();
  void focusOrder();
  void altTConverts();
  void altXCloses();
  void enterAndEscapePressNothing_data();
  void enterAndEscapePressNothing();

 private:
  QComboBox* List(const char* name) const { return Find<QComboBox>(*window_, name); }
  std::unique_ptr<kcoord::ui::frmMain> window_;
};

// The C locale fixes the decimal point whatever machine runs the test. The window must be active
// before a test starts, since focus checks and key presses depend on it; when the QVERIFY fails,
// Qt Test skips the test function.
void FrmMainBehaviourTest::init() {
  window_ = std::make_unique<kcoord::ui::frmMain>(QLocale::c());
  QVERIFY(ui_test::ShowActive(*window_));
}

// Both sides start on the same grid system, so the expected state is that of grid input:
// coordinates enabled, angles disabled, focus in the first coordinate.
void FrmMainBehaviourTest::startUp() {
  QCOMPARE(List("cboEllips(0)")->currentText(), QStringLiteral("Bessel1841"));
  QCOMPARE(List("cboEllips(1)")->currentText(), QStringLiteral("Bessel1841"));
  QCOMPARE(List("cboSystem(0)")->currentText(), QStringLiteral("TM - 중부원점"));
  QCOMPARE(List("cboSystem(1)")->currentText(), QStringLiteral("TM - 중부원점"));
  for (const char* name : {"txtco(0)", "txtco(1)", "txtco(2)"}) QVERIFY2(Box(*window_, name)->isEnabled(), name);
  for (const QString& name : kInputDms) QVERIFY2(!Box(*window_, name)->isEnabled(), qPrintable(name));
  QVERIFY(!Box(*window_, "txtLLTM(0)")->isEnabled());
  QVERIFY(!Box(*window_, "txtLLTM(1)")->isEnabled());
  for (QLineEdit* box : window_->findChildren<QLineEdit*>()) QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
  QCOMPARE(FocusName(), QStringLiteral("txtco(0)"));
}

// `list` is the list to change, `input_system` the state to start from and `geographic` the mode
// expected afterwards. That mode follows the input list alone: choosing a grid or geographic
// system in cboSystem(1) must leave it as it was.
void FrmMainBehaviourTest::enablingRule_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<int>("input_system");
  QTest::addColumn<int>("selection");
  QTest::addColumn<bool>("by_keyboard");
  QTest::addColumn<bool>("geographic");
  const int start = ui_test::kTmCentral;
  QTest::newRow("input to geographic") << "cboSystem(0)" << start << kGeographic << false << true;
  QTest::newRow("input to geographic, keyboard") << "cboSystem(0)" << start << kGeographic << true << true;
  QTest::newRow("input from geographic") << "cboSystem(0)" << kGeographic << kTmWest << false << false;
  QTest::newRow("input from geographic, keyboard") << "cboSystem(0)" << kGeographic << kTmWest << true << false;
  QTest::newRow("input grid to grid") << "cboSystem(0)" << kTmWest << kUtm52 << false << false;
  QTest::newRow("output list, geographic input") << "cboSystem(1)" << kGeographic << kGeographic << false << true;
  QTest::newRow("output list, grid input") << "cboSystem(1)" << kUtm52 << kTmWest << false << false;
  QTest::newRow("output list, grid input, keyboard") << "cboSystem(1)" << kUtm52 << kUtm52 << true << false;
}

void FrmMainBehaviourTest::enablingRule() {
  QFETCH(QString, list);
  QFETCH(int, input_system);
  QFETCH(int, selection);
  QFETCH(bool, by_keyboard);
  QFETCH(bool, geographic);
  // Brings the window into the row's starting mode. Rows that begin with kTmCentral, the start-up
  // choice, change nothing here.
  List("cboSystem(0)")->setCurrentIndex(input_system);
  QComboBox* changed = Find<QComboBox>(*window_, list);
  // Choosing the entry already shown would emit no change signal, and the row would then test
  // nothing.
  QVERIFY(changed->currentIndex() != selection);
  // Focus elsewhere, so that the rule's own focus move shows.
  Box(*window_, "txtco(5)")->setFocus();
  if (by_keyboard) {
    changed->setFocus();
    // Down moves to a higher index and Up to a lower one, so the direction comes from comparing
    // the two.
    const Qt::Key key = selection > changed->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
    // The keys go to the list itself, even if an entry passed on the way has moved the focus
    // elsewhere. At most count() presses are made, so a list that ignores the key ends in a failed
    // check, not an endless loop.
    for (int press = 0; press < changed->count() && changed->currentIndex() != selection; ++press) {
      QTest::keyClick(changed, key);
    }
  } else {
    changed->setCurrentIndex(selection);
  }

  QCOMPARE(Box(*window_, "txtco(0)")->isEnabled(), !geographic);
  QCOMPARE(Box(*window_, "txtco(1)")->isEnabled(), !geographic);
  // The height belongs to both modes, so its box stays enabled.
  QVERIFY(Box(*window_, "txtco(2)")->isEnabled());
  for (const QString& name : kInputDms) QCOMPARE(Box(*window_, name)->isEnabled(), geographic);
  QVERIFY(!Box(*window_, "txtLLTM(0)")->isEnabled());
  QVERIFY(!Box(*window_, "txtLLTM(1)")->isEnabled());
  for (const char* name : {"txtLLTM(2)", "txtLLTM(3)", "txtdms(6)", "txtdms(11)", "txtco(3)", "txtco(5)"}) {
    QVERIFY2(Box(*window_, name)->isEnabled(), name);
  }
  // The focus lands in the first input box of the current mode, also when it was the output list
  // that changed.
  QCOMPARE(FocusName(), geographic ? QStringLiteral("txtdms(0)") : QStringLiteral("txtco(0)"));
}

// Goes from grid to geographic and back to another grid system. Each switch disables the boxes
// just typed into but must leave their text alone, and "200000" has to outlast both switches.
void FrmMainBehaviourTest::disabledBoxKeepsItsText() {
  ui_test::Type(Box(*window_, "txtco(0)"), "200000");
  List("cboSystem(0)")->setCurrentIndex(kGeographic);
  QVERIFY(!Box(*window_, "txtco(0)")->isEnabled());
  QCOMPARE(Box(*window_, "txtco(0)")->text(), QStringLiteral("200000"));
  ui_test::Type(Box(*window_, "txtdms(0)"), "127");
  List("cboSystem(0)")->setCurrentIndex(kTmWest);
  QVERIFY(!Box(*window_, "txtdms(0)")->isEnabled());
  QCOMPARE(Box(*window_, "txtdms(0)")->text(), QStringLiteral("127"));
  QCOMPARE(Box(*window_, "txtco(0)")->text(), QStringLiteral("200000"));
}

void FrmMainBehaviourTest::ellipsoidChoiceRunsNoHandler() {
  // The rule behind the system lists moves the focus to txtco(0) or txtdms(0). Starting from
  // txtco(2) makes such a move visible here.
  Box(*window_, "txtco(2)")->setFocus();
  List("cboEllips(0)")->setCurrentIndex(1);
  List("cboEllips(1)")->setCurrentIndex(1);
  QCOMPARE(FocusName(), QStringLiteral("txtco(2)"));
  for (QLineEdit* box : window_->findChildren<QLineEdit*>()) QVERIFY(box->text().isEmpty());
}

// Only enabled boxes appear: geographic input leaves out txtco(0) and txtco(1), grid input the
// angles, and both leave out txtLLTM(0) and txtLLTM(1).
void FrmMainBehaviourTest::focusOrder_data() {
  QTest::addColumn<int>("input_system");
  QTest::addColumn<QStringList>("order");
  QTest::newRow("grid input") << kUtm52 << QStringList{"txtco(0)", "txtco(1)", "txtco(2)"} + kFromExit;
  QTest::newRow("geographic input") << kGeographic << QStringList{"txtco(2)"} + kInputDms + kFromExit;
}

void FrmMainBehaviourTest::focusOrder() {
  QFETCH(int, input_system);
  QFETCH(QStringList, order);
  List("cboSystem(0)")->setCurrentIndex(input_system);
  // Needed because choosing a system moves the focus: geographic input puts it in txtdms(0), while
  // the expected order begins at txtco(2).
  Find<QWidget>(*window_, order.first())->setFocus();

  QStringList forward{FocusName()};
  for (qsizetype i = 0; i < order.size(); ++i) {
    // The key goes to whichever widget holds the focus now, as a real Tab would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.append(FocusName());
  }
  // One press per entry returns to the start, so the first name stands at both ends.
  QCOMPARE(forward, order + QStringList{order.first()});

  QStringList backward{FocusName()};
  for (qsizetype i = 0; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    backward.append(FocusName());
  }
  // For an order of a, b, c the backward walk reads a, c, b, a.
  QStringList reversed{order.first()};
  for (auto name = order.crbegin(); name != order.crend(); ++name) reversed.append(*name);
  QCOMPARE(backward, reversed);
}

// Input and output start as the same system on the same ellipsoid, so the result is the input
// again, written with four decimals.
void FrmMainBehaviourTest::altTConverts() {
  ui_test::Type(Box(*window_, "txtco(0)"), "200000");
  ui_test::Type(Box(*window_, "txtco(1)"), "500000");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
  // The access key animates the press and clicks about 100 ms later.
  QTRY_COMPARE(Box(*window_, "txtco(3)")->text(), QStringLiteral("200000.0000"));
  QCOMPARE(Box(*window_, "txtco(4)")->text(), QStringLiteral("500000.0000"));
  QVERIFY(window_->isVisible());
}

void FrmMainBehaviourTest::altXCloses() {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
  // Polls, because the access key's click arrives after the key press has returned.
  QTRY_VERIFY(!window_->isVisible());
}

void FrmMainBehaviourTest::enterAndEscapePressNothing_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  struct NamedKey {
    Qt::Key key;
    const char* name;
  };
  constexpr NamedKey kKeys[] = {{Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}, {Qt::Key_Escape, "Esc"}};
  for (const char* focus : {"txtco(0)", "txtco(5)", "cmdTrans", "cmdExit", "cboSystem(1)"}) {
    for (const NamedKey& key : kKeys) {
      const QByteArray tag = QByteArray(key.name) + " in " + focus;
      // The key is stored as int because QFETCH must name the same type as the column. Five
      // widgets and three keys give 15 rows, such as "Return in txtco(0)".
      QTest::newRow(tag.constData()) << QString(focus) << int(key.key);
    }
  }
}

void FrmMainBehaviourTest::enterAndEscapePressNothing() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  // With a value to convert, an unwanted conversion would fill txtco(3), which the last check
  // would notice.
  ui_test::Type(Box(*window_, "txtco(0)"), "200000");
  QSignalSpy trans(Find<QPushButton>(*window_, "cmdTrans"), &QPushButton::clicked);
  QSignalSpy exit(Find<QPushButton>(*window_, "cmdExit"), &QPushButton::clicked);
  QWidget* target = Find<QWidget>(*window_, focus);
  target->setFocus();
  QTest::keyClick(target, Qt::Key(key));
  // Longer than an animated click takes.
  QTest::qWait(200);
  QCOMPARE(trans.count(), 0);
  QCOMPARE(exit.count(), 0);
  QVERIFY(window_->isVisible());
  QVERIFY(Box(*window_, "txtco(3)")->text().isEmpty());
}

QTEST_MAIN(FrmMainBehaviourTest)
#include "frm_main_behaviour_test.moc"
