// The window in the user's language: under LANGUAGE=ko (with LANG=C.UTF-8)
// its error boxes are Korean, with Qt's own Korean OK button, and English
// under C.UTF-8 alone; the captions and the calculator's own messages stay
// as they are. Run once in each environment (tests/ui/CMakeLists.txt). Each
// run leaves a picture of its first error box, error_box_LANGUAGE.png, in
// its working folder, for a person to look at.
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "kcoord/ui/frm_main.hpp"
#include "kcoord/ui/window_language.hpp"
#include "ui_test_support.hpp"

using ui_test::Box;
using ui_test::Find;
using ui_test::kBessel;
using ui_test::kGeographic;
using ui_test::kTmCentral;

namespace {

// The language the environment of this run asks for.
bool KoreanAsked() { return qgetenv("LANGUAGE") == "ko"; }

QString Picture() { return QStringLiteral("error_box_%1.png").arg(KoreanAsked() ? "ko" : "en"); }

}  // namespace

// Each test opens its own window through Open() and cleanup() destroys it after every data row, so
// typed text and list choices never carry over. Only the language chosen in initTestCase() lasts
// for the whole run.
class FrmMainLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before any window is built. The old picture must go first: the box test saves one
  // only while the file is absent, so a leftover would keep showing an earlier run.
  void initTestCase() {
    kcoord::ui::FollowTheUsersLanguage(*QCoreApplication::instance());
    QFile::remove(Picture());
  }
  void cleanup() { window_.reset(); }

  void errorBoxSpeaksTheUsersLanguage_data();
  void errorBoxSpeaksTheUsersLanguage();
  void calculatorsOwnMessageAndCaptionsStay();

 private:
  // The window gets the C locale in both environments, so this argument cannot be what makes the
  // error boxes differ.
  void Open() {
    window_ = std::make_unique<kcoord::ui::frmMain>(QLocale::c());
    QVERIFY(ui_test::ShowActive(*window_));
  }

  std::unique_ptr<kcoord::ui::frmMain> window_;
};

void FrmMainLanguageTest::errorBoxSpeaksTheUsersLanguage_data() {
  QTest::addColumn<int>("input_system");
  QTest::addColumn<QStringList>("typed");  // box name, text, ...
  QTest::addColumn<QString>("korean");
  QTest::addColumn<QString>("english");
  QTest::newRow("a height that is no number")
      << kTmCentral << QStringList{"txtco(2)", "12x"} << QStringLiteral("Z-값(m): \"12x\"은(는) 숫자가 아닙니다.")
      << QStringLiteral("Z-값(m): \"12x\" is not a number.");
  // 1e999 has the form of a number but lies beyond the largest double, about 1.8e308, so it needs
  // another message than "12x".
  QTest::newRow("a northing too large for a double")
      << kTmCentral << QStringList{"txtco(1)", "1e999"} << QStringLiteral("Y-좌표(m): \"1e999\"은(는) 너무 큽니다.")
      << QStringLiteral("Y-좌표(m): \"1e999\" is too large.");
  QTest::newRow("seconds that are no number")
      << kGeographic << QStringList{"txtdms(2)", "1.5.2"}
      << QStringLiteral("경도(degree) 초(S): \"1.5.2\"은(는) 숫자가 아닙니다.")
      << QStringLiteral("경도(degree) 초(S): \"1.5.2\" is not a number.");
  // 1e300 still fits in a double, so the input is accepted and the failure comes from the
  // calculation, whose message names the step.
  QTest::newRow("an arithmetic fault of a step")
      << kTmCentral << QStringList{"txtco(0)", "1e300", "txtco(1)", "5000000"}
      << QStringLiteral("변환이 멈췄습니다: TmInverse: D2에서 산술 오류가 났습니다.")
      << QStringLiteral("The conversion stopped: arithmetic fault in TmInverse: D2.");
}

void FrmMainLanguageTest::errorBoxSpeaksTheUsersLanguage() {
  QFETCH(int, input_system);
  QFETCH(QStringList, typed);
  QFETCH(QString, korean);
  QFETCH(QString, english);
  Open();
  // The closer has to exist before the click that raises the box. Its callback grabs the box while
  // it is still the active modal widget, and the file check keeps the first row's picture.
  ui_test::ModalBoxCloser closer([] {
    if (!QFile::exists(Picture())) QApplication::activeModalWidget()->grab().save(Picture());
  });
  Find<QComboBox>(*window_, "cboEllips(0)")->setCurrentIndex(kBessel);
  Find<QComboBox>(*window_, "cboSystem(0)")->setCurrentIndex(input_system);
  // Takes the list two at a time, box name then text: the four entries of the arithmetic row give
  // i = 0 and i = 2.
  for (qsizetype i = 0; i + 1 < typed.size(); i += 2) ui_test::Type(Box(*window_, typed[i]), typed[i + 1]);
  QTest::mouseClick(Find<QPushButton>(*window_, "cmdTrans"), Qt::LeftButton);

  QCOMPARE(closer.seen().size(), std::size_t{1});
  const ui_test::SeenBox& box = closer.seen().front();
  QCOMPARE(box.text, KoreanAsked() ? korean : english);
  QCOMPARE(box.ok_text, KoreanAsked() ? QStringLiteral("확인") : QStringLiteral("OK"));
  QCOMPARE(box.title, window_->windowTitle());
}

// The expected texts do not depend on KoreanAsked(): the same literals must hold in both runs,
// Korean for the captions and English for the message.
void FrmMainLanguageTest::calculatorsOwnMessageAndCaptionsStay() {
  Open();
  QCOMPARE(window_->windowTitle(), QStringLiteral("좌표계 변환 프로그램 Ver 1.0 - kcoord"));
  QCOMPARE(Find<QPushButton>(*window_, "cmdTrans")->text(), QStringLiteral("변환(&T) >>"));
  ui_test::ModalBoxCloser closer;
  Find<QComboBox>(*window_, "cboSystem(1)")->setCurrentIndex(kGeographic);
  ui_test::Type(Box(*window_, "txtco(0)"), "200000");
  ui_test::Type(Box(*window_, "txtco(1)"), "3818711234698");
  QTest::mouseClick(Find<QPushButton>(*window_, "cmdTrans"), Qt::LeftButton);
  QCOMPARE(closer.seen().size(), std::size_t{1});
  QCOMPARE(closer.seen().front().text, QStringLiteral("Latitude failed to converge"));
}

QTEST_MAIN(FrmMainLanguageTest)
#include "frm_main_language_test.moc"
