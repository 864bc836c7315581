// Conversions run from the window: the boxes end as the headless pipeline
// leaves the same panel, and failures are told in one box with the focus in
// the failing field.
#include <QComboBox>
#include <QTest>
#include <array>
#include <memory>
#include <vector>

#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/ui/frm_main.hpp"
#include "ui_test_support.hpp"

using kcoord::conversion::ConversionPanel;
using kcoord::conversion::PanelField;
using ui_test::Box;
using ui_test::Find;
using ui_test::FocusName;
using ui_test::kBessel;
using ui_test::kGeographic;
using ui_test::kKatec;
using ui_test::kTmCentral;
using ui_test::kTmEast;
using ui_test::kUtm52;
using ui_test::kWgs84;

namespace {

// What the user does before pressing the conversion button.
struct Step {
  // Index 0 is the input side and index 1 the output side, as in the names cboEllips(0) and
  // cboEllips(1); `systems` follows the same order.
  std::array<int, 2> ellipsoids;
  std::array<int, 2> systems;
  // Typed in this order after the lists are set, so each box must be enabled under the chosen
  // input system.
  std::vector<std::pair<QString, QString>> typed;  // box name, text
};
using Steps = std::vector<Step>;

// The 12 + 6 + 4 = 22 text fields that PanelText searches and Mismatches compares. A field left
// out here could neither be typed by name nor be checked.
std::vector<PanelField> AllTextFields() {
  std::vector<PanelField> fields;
  for (int i = 0; i < 12; ++i) fields.push_back({PanelField::Array::txtdms, i});
  for (int i = 0; i < 6; ++i) fields.push_back({PanelField::Array::txtco, i});
  for (int i = 0; i < 4; ++i) fields.push_back({PanelField::Array::txtLLTM, i});
  return fields;
}

// Returns a reference into `panel`, so callers assign the typed text through it. A misspelt box
// name in a test case throws instead of being passed over.
std::string& PanelText(ConversionPanel& panel, const QString& name) {
  for (const PanelField field : AllTextFields()) {
    if (QString::fromStdString(kcoord::conversion::FieldName(field)) == name) return kcoord::conversion::FieldText(panel, field);
  }
  throw std::runtime_error("no panel field " + name.toStdString());
}

// The boxes whose text differs from the panel's, with both texts.
QStringList Mismatches(const QWidget& window, const ConversionPanel& panel) {
  // Gathers every difference instead of stopping at the first, so comparing the result with an
  // empty list prints them all in one failure.
  QStringList mismatches;
  for (const PanelField field : AllTextFields()) {
    const QString name = QString::fromStdString(kcoord::conversion::FieldName(field));
    const QString shown = Box(window, name)->text();
    const QString expected = QString::fromStdString(kcoord::conversion::FieldText(panel, field));
    if (shown != expected) mismatches.append(QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(name, shown, expected));
  }
  return mismatches;
}

// Setting the lists runs the window's own handlers, which enable the boxes of the chosen input
// system. It must therefore come before any typing.
void Select(const QWidget& window, const Step& step) {
  for (int i = 0; i < 2; ++i) {
    Find<QComboBox>(window, QStringLiteral("cboEllips(%1)").arg(i))->setCurrentIndex(step.ellipsoids[i]);
  }
  for (int i = 0; i < 2; ++i) {
    Find<QComboBox>(window, QStringLiteral("cboSystem(%1)").arg(i))->setCurrentIndex(step.systems[i]);
  }
}

// The same choices for the headless panel, which gets only the indices.
void Select(ConversionPanel& panel, const Step& step) {
  for (std::size_t i = 0; i < 2; ++i) {
    panel.cboEllips[i] = static_cast<std::int16_t>(step.ellipsoids[i]);
    panel.cboSystem[i] = static_cast<std::int16_t>(step.systems[i]);
  }
}

const QString kTitle = QStringLiteral("좌표계 변환 프로그램 Ver 1.0");

}  // namespace

// Lets QTest::addColumn and QFETCH carry Steps. It has to stand in the global namespace and before
// the first use of the type.
Q_DECLARE_METATYPE(Steps)

class FrmMainConversionTest : public QObject {
  Q_OBJECT

 private slots:
  // There is no init here, because each test opens the window itself with the locale it needs.
  void cleanup() { window_.reset(); }

  void boxesMatchTheHeadlessPipeline_data();
  void boxesMatchTheHeadlessPipeline();
  void badFieldIsNamedAndFocused_data();
  void badFieldIsNamedAndFocused();
  void longTextIsQuotedShortened_data();
  void longTextIsQuotedShortened();
  void arithmeticFaultIsToldAndTheWindowGoesOn();
  void engineMessageHoldsTheConversion();
  void decimalCommaLocale();

 private:
  void Open(const QLocale& locale);
  // Selects, types and presses cmdTrans; false when a box to type into is
  // disabled.
  bool Perform(const Step& step);
  // The click runs the conversion before it returns. A modal box shown on the way would hold this
  // call until someone closes it, so the tests set up a ModalBoxCloser before they press.
  void Press() { QTest::mouseClick(Find<QPushButton>(*window_, "cmdTrans"), Qt::LeftButton); }

  std::unique_ptr<kcoord::ui::frmMain> window_;
};

void FrmMainConversionTest::Open(const QLocale& locale) {
  window_ = std::make_unique<kcoord::ui::frmMain>(locale);
  QVERIFY(ui_test::ShowActive(*window_));
}

// Returns true once the button has been pressed, whether or not the conversion succeeded. A
// disabled box gives false, so that the caller's own QVERIFY ends the test.
bool FrmMainConversionTest::Perform(const Step& step) {
  Select(*window_, step);
  for (const auto& [name, text] : step.typed) {
    QLineEdit* box = Box(*window_, name);
    if (!box->isEnabled()) return false;
    ui_test::Type(box, text);
  }
  Press();
  return true;
}

void FrmMainConversionTest::boxesMatchTheHeadlessPipeline_data() {
  QTest::addColumn<Steps>("steps");
  QTest::newRow("grid to geographic, Bessel1841 to WGS84")
      << Steps{{{kBessel, kWgs84}, {kTmCentral, kGeographic}, {{"txtco(0)", "200000"}, {"txtco(1)", "500000"}, {"txtco(2)", "12.3"}}}};
  QTest::newRow("geographic to grid, WGS84 to Bessel1841")
      << Steps{{{kWgs84, kBessel},
                {kGeographic, kTmEast},
                {{"txtdms(0)", "127"}, {"txtdms(1)", "0"}, {"txtdms(2)", "10.405"}, {"txtdms(3)", "37"},
                 {"txtdms(4)", "30"}, {"txtdms(5)", "0"}, {"txtco(2)", "50"}}}};
  // Empty boxes are valid input, unlike the blanks that badFieldIsNamedAndFocused expects to be
  // refused.
  QTest::newRow("every input empty, geographic on one ellipsoid")
      << Steps{{{kBessel, kBessel}, {kGeographic, kGeographic}, {}}};
  QTest::newRow("UTM zone 52 on WGS84 to KATEC on Bessel1841")
      << Steps{{{kWgs84, kBessel}, {kUtm52, kKatec}, {{"txtco(0)", "350000"}, {"txtco(1)", "4150000"}, {"txtco(2)", "-3.5"}}}};
  // 126° 59' 59.999999" lies a millionth of a second short of 127°. Once rounding takes the
  // seconds to 60, the carry must run through the minutes into the degrees.
  QTest::newRow("seconds carry into the degrees")
      << Steps{{{kBessel, kBessel},
                {kGeographic, kGeographic},
                {{"txtdms(0)", "126"}, {"txtdms(1)", "59"}, {"txtdms(2)", "59.999999"}}}};
  // The second step starts from the texts the first one left. It also types "999" and "x" into
  // output boxes, where they must neither be read as input nor make the conversion fail.
  QTest::newRow("grid input after a geographic one keeps the echo, clears typed outputs")
      << Steps{{{kBessel, kBessel},
                {kGeographic, kTmCentral},
                {{"txtdms(0)", "127"}, {"txtdms(1)", "30"}, {"txtdms(3)", "38"}}},
               {{kBessel, kWgs84},
                {kTmCentral, kGeographic},
                {{"txtco(0)", "200000"}, {"txtco(1)", "600000"}, {"txtco(3)", "999"}, {"txtdms(8)", "x"}}}};
}

void FrmMainConversionTest::boxesMatchTheHeadlessPipeline() {
  QFETCH(Steps, steps);
  Open(QLocale::c());
  ui_test::ModalBoxCloser closer;
  ui_test::RecordingSink sink;
  // One panel serves all steps, as one window does, so that texts left by an earlier step take
  // part in the next on both sides.
  ConversionPanel panel;
  for (const Step& step : steps) {
    QVERIFY2(Perform(step), "a box of the case is disabled");
    Select(panel, step);
    for (const auto& [name, text] : step.typed) PanelText(panel, name) = text.toStdString();
    // The separator handed to the pipeline must be the one of the window's locale, here the point
    // of the C locale.
    QVERIFY(!kcoord::conversion::cmdtrans_Click(panel, {".", sink}));
    QCOMPARE(Mismatches(*window_, panel), QStringList());
    // Too wide for its box, a result shows its leading digits.
    QCOMPARE(Box(*window_, "txtLLTM(2)")->cursorPosition(), 0);
    QCOMPARE(Box(*window_, "txtdms(8)")->cursorPosition(), 0);
  }
  // Neither the window nor the headless run may have said anything in any step.
  QCOMPARE(closer.seen().size(), std::size_t{0});
  QVERIFY(sink.messages.empty());
}

// `captions` is what the message must begin with; for an angle it joins the group's caption and
// the part's, as in "경도(degree) 초(S)".
void FrmMainConversionTest::badFieldIsNamedAndFocused_data() {
  QTest::addColumn<int>("input_system");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("captions");
  QTest::addColumn<QString>("reason");
  QTest::newRow("height not a number") << kTmCentral << "txtco(2)" << "12x" << "Z-값(m)" << "is not a number";
  QTest::newRow("height of blanks") << kGeographic << "txtco(2)" << "   " << "Z-값(m)" << "is not a number";
  // Well formed, but beyond the largest double of about 1.8e308, so the reason differs from that
  // for text that is no number.
  QTest::newRow("northing too large") << kTmCentral << "txtco(1)" << "1e999" << "Y-좌표(m)" << "is too large";
  QTest::newRow("easting not a number") << kUtm52 << "txtco(0)" << "abc" << "X-좌표(m)" << "is not a number";
  QTest::newRow("longitude seconds") << kGeographic << "txtdms(2)" << "1.5.2" << "경도(degree) 초(S)"
                                     << "is not a number";
  QTest::newRow("latitude degrees") << kGeographic << "txtdms(3)" << "N37" << "위도(degree) 도(D)"
                                    << "is not a number";
  // Shown as rich text, this would appear as a bold 1 without its tags.
  QTest::newRow("markup stays text") << kGeographic << "txtdms(5)" << "<b>1</b>" << "위도(degree) 초(S)"
                                     << "is not a number";
}

void FrmMainConversionTest::badFieldIsNamedAndFocused() {
  QFETCH(int, input_system);
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, captions);
  QFETCH(QString, reason);
  Open(QLocale::c());
  ui_test::ModalBoxCloser closer;
  QVERIFY(Perform({{kBessel, kBessel}, {input_system, kTmCentral}, {{field, text}}}));

  QCOMPARE(closer.seen().size(), std::size_t{1});
  const ui_test::SeenBox& box = closer.seen().front();
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.button_count, 1);
  QVERIFY(box.has_ok);
  QCOMPARE(box.title, window_->windowTitle());
  QVERIFY(box.title.startsWith(kTitle));
  QVERIFY2(box.text.startsWith(captions + ": "), qPrintable(box.text));
  QVERIFY2(box.text.contains("\"" + text + "\" " + reason), qPrintable(box.text));
  // What the user typed shows as typed, never as markup.
  QCOMPARE(box.format, Qt::PlainText);

  // A refused field leaves the outputs empty, while the text at fault stays in its box to be
  // corrected.
  QVERIFY(Box(*window_, "txtLLTM(2)")->text().isEmpty());
  QVERIFY(Box(*window_, "txtco(5)")->text().isEmpty());
  QCOMPARE(Box(*window_, field)->text(), text);
  // Asks the window for its own focus child, which is known even while the window is not active.
  // FocusName is checked only after the activation below.
  QCOMPARE(window_->focusWidget(), Box(*window_, field));
  // offscreen does not hand the activation back after a modal box.
  window_->activateWindow();
  QTRY_COMPARE(FocusName(), field);
}

void FrmMainConversionTest::longTextIsQuotedShortened_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("quoted");
  QTest::addColumn<QString>("reason");
  // Ten characters four times over, exactly the length up to which a text is quoted whole.
  const QString forty = QStringLiteral("123456789x").repeated(4);
  // 1,048,576 sevens and an "x". The "x" makes it no number at all; digits alone would be too
  // large instead.
  QTest::newRow("a pasted megabyte shows its first forty characters")
      << QString(1 << 20, '7') + "x" << QString(40, '7') + "…" << "is not a number";
  // 1 followed by 400 zeros is 1e400, past the range of a double. The quotation keeps the 1 and 39
  // zeros, forty characters in all.
  QTest::newRow("a number too large for a double is shortened too")
      << "1" + QString(400, '0') << "1" + QString(39, '0') + "…" << "is too large";
  // A Hangul syllable takes three bytes in UTF-8, so a cut after forty bytes would fall inside the
  // fourteenth syllable. Forty whole ones must remain.
  QTest::newRow("Hangul is cut between its characters")
      << QStringLiteral("가").repeated(41) << QStringLiteral("가").repeated(40) + "…" << "is not a number";
  QTest::newRow("forty characters show whole") << forty << forty << "is not a number";
}

// Pasted, not typed: a megabyte typed key by key would take hours.
void FrmMainConversionTest::longTextIsQuotedShortened() {
  QFETCH(QString, text);
  QFETCH(QString, quoted);
  QFETCH(QString, reason);
  Open(QLocale::c());
  ui_test::ModalBoxCloser closer;
  Select(*window_, {{kBessel, kBessel}, {kTmCentral, kTmCentral}, {}});
  QLineEdit* height = Box(*window_, "txtco(2)");
  height->setFocus();
  height->selectAll();
  // Replaces the selected text in one go. A QLineEdit holds 32767 characters by default, so the
  // last check of this test also shows that the box does not cut the paste.
  height->insert(text);
  Press();

  QCOMPARE(closer.seen().size(), std::size_t{1});
  // Compares the whole message, so a shortened text without its "…", or anything added after the
  // reason, would fail.
  QCOMPARE(closer.seen().front().text, "Z-값(m): \"" + quoted + "\" " + reason + ".");
  QCOMPARE(height->text(), text);
}

void FrmMainConversionTest::arithmeticFaultIsToldAndTheWindowGoesOn() {
  Open(QLocale::c());
  ui_test::ModalBoxCloser closer;
  // 1e300 is a valid double and passes as a number, but its square, 1e600, is beyond the range of
  // one. The fault therefore comes from the computation and not from reading the field.
  QVERIFY(Perform({{kBessel, kBessel}, {kTmCentral, kTmCentral}, {{"txtco(0)", "1e300"}, {"txtco(1)", "5000000"}}}));
  QCOMPARE(closer.seen().size(), std::size_t{1});
  QCOMPARE(closer.seen().front().icon, QMessageBox::Critical);
  QVERIFY2(closer.seen().front().text.contains("arithmetic fault in TmInverse"), qPrintable(closer.seen().front().text));
  QVERIFY(Box(*window_, "txtco(3)")->text().isEmpty());

  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // The easting is replaced while the northing of 5000000 stays, and the conversion now succeeds.
  QVERIFY(Perform({{kBessel, kBessel}, {kTmCentral, kTmCentral}, {{"txtco(0)", "200000"}}}));
  // Still the one box from the first conversion: the second added none.
  QCOMPARE(closer.seen().size(), std::size_t{1});
  QCOMPARE(Box(*window_, "txtco(3)")->text(), QStringLiteral("200000.0000"));
}

void FrmMainConversionTest::engineMessageHoldsTheConversion() {
  // So far north of the grid that the footpoint latitude does not settle.
  const Step step{{kBessel, kBessel}, {kTmCentral, kGeographic}, {{"txtco(0)", "200000"}, {"txtco(1)", "3818711234698"}}};
  Open(QLocale::c());
  QStringList behind_the_box;
  // Runs while the message box is open, with the conversion halted behind it, and notes what the
  // window shows at that moment.
  ui_test::ModalBoxCloser closer([&] {
    behind_the_box = {Box(*window_, "txtdms(0)")->text(), Box(*window_, "txtLLTM(2)")->text()};
  });
  // A leftover output, set directly. It must be gone by the time the message appears, which the
  // empty second entry of behind_the_box proves.
  Box(*window_, "txtLLTM(2)")->setText("stale");
  QVERIFY(Perform(step));

  QCOMPARE(closer.seen().size(), std::size_t{1});
  QCOMPARE(closer.seen().front().text, QStringLiteral("Latitude failed to converge"));
  QCOMPARE(closer.seen().front().icon, QMessageBox::Critical);
  QVERIFY(closer.seen().front().title.startsWith(kTitle));
  // While it waited, the window showed the conversion as it stood.
  QCOMPARE(behind_the_box, (QStringList{"0", ""}));

  // The headless run gets the same input without the "stale" text. The two still have to end
  // alike, since the conversion clears that box.
  ConversionPanel panel;
  Select(panel, step);
  for (const auto& [name, text] : step.typed) PanelText(panel, name) = text.toStdString();
  ui_test::RecordingSink sink;
  // The engine's message is no failure: the pipeline goes on after it and ends as after a normal
  // conversion, with the message recorded once.
  QVERIFY(!kcoord::conversion::cmdtrans_Click(panel, {".", sink}));
  QCOMPARE(sink.messages.size(), std::size_t{1});
  QCOMPARE(Mismatches(*window_, panel), QStringList());
}

void FrmMainConversionTest::decimalCommaLocale() {
  Open(QLocale(QLocale::German, QLocale::Germany));
  ui_test::ModalBoxCloser closer;
  // Same ellipsoid and system on both sides, so the latitude of 37,5 degrees and the height come
  // back unchanged and only the notation is under test.
  const Step step{{kBessel, kBessel},
                  {kGeographic, kGeographic},
                  {{"txtdms(0)", "127"}, {"txtdms(3)", "37,5"}, {"txtco(2)", "52,1014"}}};
  QVERIFY(Perform(step));
  QCOMPARE(closer.seen().size(), std::size_t{0});
  // The input echoed in decimal degrees; the output in txtLLTM(3) is the same value with ten
  // decimals.
  QCOMPARE(Box(*window_, "txtLLTM(1)")->text(), QStringLiteral("37,5"));
  QCOMPARE(Box(*window_, "txtLLTM(3)")->text(), QStringLiteral("37,5000000000"));
  QCOMPARE(Box(*window_, "txtco(5)")->text(), QStringLiteral("52,1014"));
  ConversionPanel panel;
  Select(panel, step);
  for (const auto& [name, text] : step.typed) PanelText(panel, name) = text.toStdString();
  ui_test::RecordingSink sink;
  // The comma goes to the pipeline as its separator, matching the German window.
  QVERIFY(!kcoord::conversion::cmdtrans_Click(panel, {",", sink}));
  QCOMPARE(Mismatches(*window_, panel), QStringList());

  // A point is no decimal separator here.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // Keeps the choices of the first conversion and retypes only the latitude degrees, so the one
  // box that follows must be about that field.
  QVERIFY(Perform({step.ellipsoids, step.systems, {{"txtdms(3)", "37.5"}}}));
  QCOMPARE(closer.seen().size(), std::size_t{1});
  QVERIFY2(closer.seen().front().text.startsWith(QStringLiteral("위도(degree) 도(D): \"37.5\"")),
           qPrintable(closer.seen().front().text));
}

QTEST_MAIN(FrmMainConversionTest)
#include "frm_main_conversion_test.moc"
