// The window as designed: geometry, names, captions, lists, font, colours,
// accessible names and icon.
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <memory>

#include "kcoord/ui/frm_main.hpp"
#include "kcoord/ui/twips.hpp"
#include "ui_test_support.hpp"

using ui_test::Find;

namespace {

// The rows of controls_data(): 4 window children, 22 for each of the two frames, 5 more input
// boxes and 5 output boxes, so 4 + 44 + 10 = 58. Adding a control means adding a row and raising
// this.
constexpr int kNamedControls = 58;
// Marks a direct child of the window in the container column. It is compared with, never looked up
// as an object name.
const QString kWindow = QStringLiteral("window");

// Expected pixels are worked out from the screen the widget is on, so the geometry tests do not
// assume 96 dpi.
kcoord::ui::LogicalDpi DpiOf(const QWidget& widget) {
  return {widget.screen()->logicalDotsPerInchX(), widget.screen()->logicalDotsPerInchY()};
}

// Every control the window has a name for (Qt's own inner widgets have none
// of this form).
QList<QWidget*> NamedControls(const QWidget& window) {
  // Anchored at both ends: a known prefix, word characters, then an optional index in parentheses,
  // as in "Label9" or "txtdms(10)".
  static const QRegularExpression name(QStringLiteral(R"(^(txt|cbo|cmd|fme|lbl|Label)\w*(\(\d+\))?$)"));
  QList<QWidget*> named;
  // findChildren() searches recursively, so the controls inside the two frames are found along
  // with the window's own children.
  for (QWidget* child : window.findChildren<QWidget*>()) {
    if (name.match(child->objectName()).hasMatch()) named.append(child);
  }
  return named;
}

}  // namespace

// Every test and data row gets a new window. It stays hidden except in
// outputMinutesToSecondsLieOverTheFrameInLine(), since sizes, texts, fonts and palettes can be
// read without showing it.
class FrmMainLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { window_ = std::make_unique<kcoord::ui::frmMain>(QLocale::c()); }
  void cleanup() { window_.reset(); }

  void twipsEdgesAreRoundedNotSizes_data();
  void twipsEdgesAreRoundedNotSizes();
  void frameChildLinesUpWithWindowChild();
  void windowIsFixedWithCloseBoxOnly();
  void controls_data();
  void controls();
  void noControlBeyondTheTable();
  void outputMinutesToSecondsLieOverTheFrameInLine();
  void listEntries();
  void everyControlUsesTheKoreanFont();
  void colours();
  void accessibleNamesTellTheBoxesApart();
  void iconHasTwoSixteenColourImages();

 private:
  std::unique_ptr<kcoord::ui::frmMain> window_;
};

void FrmMainLayoutTest::twipsEdgesAreRoundedNotSizes_data() {
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("top");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<double>("dpi");
  QTest::addColumn<QRect>("pixels");
  // 96 dpi: 15 twips a pixel, every edge exact.
  QTest::newRow("txtco(0) at 96 dpi") << 120 << 2640 << 1455 << 285 << 96.0 << QRect(8, 176, 97, 19);
  // 11235 / 15 = 749 and 3180 / 15 = 212. windowIsFixedWithCloseBoxOnly() expects this same area
  // at the dpi of the screen.
  QTest::newRow("client area at 96 dpi") << 0 << 0 << 11235 << 3180 << 96.0 << QRect(0, 0, 749, 212);
  // 120 dpi: 12 twips a pixel; 1575 / 12 = 131.25 and 2925 / 12 = 243.75.
  QTest::newRow("txtco(0) at 120 dpi") << 120 << 2640 << 1455 << 285 << 120.0 << QRect(10, 220, 121, 24);
  // 100 dpi: cmdTrans spans 341.67 to 434.38, 92 pixels, though its 1335
  // twips alone would round to 93.
  QTest::newRow("cmdTrans at 100 dpi") << 4920 << 840 << 1335 << 495 << 100.0 << QRect(342, 58, 92, 35);
}

// A pixel is 1440 / dpi twips. Each edge is divided by that and rounded, and a size is the
// difference of two rounded edges. For cmdTrans at 100 dpi the top is 58.33, so 58, and the bottom
// 92.71, so 93: the height is 35, though 495 twips alone would give 34.
void FrmMainLayoutTest::twipsEdgesAreRoundedNotSizes() {
  QFETCH(int, left);
  QFETCH(int, top);
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(double, dpi);
  QFETCH(QRect, pixels);
  QCOMPARE(kcoord::ui::TwipsToPixels({left, top, width, height}, {dpi, dpi}), pixels);
}

void FrmMainLayoutTest::frameChildLinesUpWithWindowChild() {
  // At 100 dpi the output frame starts at 441.67, 8.33 pixels (442, 8).
  // txtdms(6) inside it and txtdms(7) on the window share the top edge
  // 2040 twips, 141.67 pixels: both must land on 142, so the frame child's
  // top is 134 and not 1920 twips alone rounded (133).
  const kcoord::ui::LogicalDpi dpi{100.0, 100.0};
  // The second argument is the frame's origin in the window. Horizontally, 6360 + 120 = 6480 twips
  // is pixel 450, less the frame's 442 gives 8; the right edge, 7095 twips, is 492.71, so 493, and
  // the width is 43.
  const QRect in_frame = kcoord::ui::TwipsToPixelsIn({120, 1920, 615, 285}, {6360, 120}, dpi);
  QCOMPARE(in_frame, QRect(8, 134, 43, 19));
  const QRect frame = kcoord::ui::TwipsToPixels({6360, 120, 4815, 3015}, dpi);
  // Adding the frame's top back, 134 + 8 = 142, must give the same row as the box placed directly
  // on the window.
  QCOMPARE(in_frame.top() + frame.top(), kcoord::ui::TwipsToPixels({7200, 2040, 615, 285}, dpi).top());
}

void FrmMainLayoutTest::windowIsFixedWithCloseBoxOnly() {
  const QString caption = QStringLiteral("좌표계 변환 프로그램 Ver 1.0");
  QVERIFY(window_->windowTitle().startsWith(caption));
  QVERIFY2(window_->windowTitle().size() > caption.size(), "the caption is followed by a credit");
  const Qt::WindowFlags flags = window_->windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  // Equal minimum and maximum sizes are what keep the window from being resized. Both must equal
  // the client area converted at the current dpi, 749 by 212 at 96 dpi.
  const QSize client = kcoord::ui::TwipsToPixels({0, 0, 11235, 3180}, DpiOf(*window_)).size();
  QCOMPARE(window_->minimumSize(), client);
  QCOMPARE(window_->maximumSize(), client);
}

// One row per control. The row's tag is the control's object name, which controls() reads back to
// find the widget, so tags must match the names exactly. The rectangle is in twips relative to the
// container, not to the window.
void FrmMainLayoutTest::controls_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("container");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("twips");
  const auto row = [](const char* name, const char* kind, const QString& container, const char* caption,
                      QRect twips) { QTest::newRow(name) << QString(kind) << container << QString(caption) << twips; };
  row("fmeLL(0)", "QGroupBox", kWindow, "경위도 혹은 투영좌표 입력", {0, 120, 4815, 3015});
  row("cmdTrans", "QPushButton", kWindow, "변환(&T) >>", {4920, 840, 1335, 495});
  row("cmdExit", "QPushButton", kWindow, "종료(&X)", {4920, 2160, 1335, 495});
  row("fmeLL(1)", "QGroupBox", kWindow, "경위도 혹은 투영좌표 출력", {6360, 120, 4815, 3015});
  // Both frames hold the same arrangement, so one list describes them both. The names are given in
  // pairs because the indexes follow no common offset: lbl1(0) pairs with lbl1(3), but lbl1(1)
  // with lbl1(2).
  for (const int group : {0, 1}) {
    const QString frame = QStringLiteral("fmeLL(%1)").arg(group);
    const auto name = [group](const char* input, const char* output) {
      return QByteArray(group == 0 ? input : output);
    };
    const auto in = [&](const char* input, const char* output, const char* kind, const char* caption, QRect twips) {
      // The temporary byte array lives until the end of this call, which is long enough because
      // newRow() copies the tag.
      row(name(input, output).constData(), kind, frame, caption, twips);
    };
    in("Label5(0)", "Label5(1)", "QLabel", "타원체 ", {120, 240, 735, 255});
    in("Label6(0)", "Label6(1)", "QLabel", "좌표계", {2520, 240, 975, 255});
    in("cboEllips(0)", "cboEllips(1)", "QComboBox", "", {120, 480, 2175, 315});
    in("cboSystem(0)", "cboSystem(1)", "QComboBox", "", {2520, 480, 2175, 315});
    in("lbl1(0)", "lbl1(3)", "QLabel", "경도(degree)", {120, 960, 1455, 375});
    in("lbl1(1)", "lbl1(2)", "QLabel", "위도(degree)", {2520, 960, 1455, 375});
    in("txtLLTM(0)", "txtLLTM(2)", "QLineEdit", "", {120, 1200, 2175, 285});
    in("txtLLTM(1)", "txtLLTM(3)", "QLineEdit", "", {2520, 1200, 2175, 285});
    in("Label1(0)", "Label1(3)", "QLabel", "도(D)", {120, 1680, 735, 255});
    in("Label2(0)", "Label2(3)", "QLabel", "분(M)", {840, 1680, 615, 255});
    in("Label3(0)", "Label3(3)", "QLabel", "초(S)", {1560, 1680, 615, 255});
    in("Label1(1)", "Label1(2)", "QLabel", "도(D)", {2520, 1680, 735, 255});
    in("Label2(1)", "Label2(2)", "QLabel", "분(M)", {3240, 1680, 615, 255});
    in("Label3(1)", "Label3(2)", "QLabel", "초(S)", {3960, 1680, 615, 255});
    in("txtdms(0)", "txtdms(6)", "QLineEdit", "", {120, 1920, 615, 285});
    in("Label7(0)", "Label7(1)", "QLabel", "X-좌표(m)", {120, 2400, 975, 255});
    in("Label8(0)", "Label8(1)", "QLabel", "Y-좌표(m)", {1680, 2400, 1095, 255});
    in("Label9", "Label10", "QLabel", "Z-값(m)", {3240, 2400, 855, 255});
    in("txtco(0)", "txtco(3)", "QLineEdit", "", {120, 2640, 1455, 285});
    in("txtco(1)", "txtco(4)", "QLineEdit", "", {1680, 2640, 1455, 285});
    in("txtco(2)", "txtco(5)", "QLineEdit", "", {3240, 2640, 1455, 285});
    // Has the same rectangle as the cboEllips list of its frame, and an empty caption.
    in("Label4(0)", "Label4(1)", "QLabel", "", {120, 480, 2175, 315});
  }
  // The other five input boxes lie inside their frame. They cannot go through the paired list,
  // because their output counterparts are children of the window.
  const auto input_dms = [&](const char* name, QRect twips) { row(name, "QLineEdit", "fmeLL(0)", "", twips); };
  input_dms("txtdms(1)", {840, 1920, 615, 285});
  input_dms("txtdms(2)", {1560, 1920, 735, 285});
  input_dms("txtdms(3)", {2520, 1920, 615, 285});
  input_dms("txtdms(4)", {3240, 1920, 615, 285});
  input_dms("txtdms(5)", {3960, 1920, 735, 285});
  // Children of the window, at window positions.
  const auto output_dms = [&](const char* name, QRect twips) { row(name, "QLineEdit", kWindow, "", twips); };
  // The positions are the input ones moved by the output frame's origin: 6360 + 840 = 7200 and 120
  // + 1920 = 2040. A change to the frame's position has to be repeated in these five rows.
  output_dms("txtdms(7)", {7200, 2040, 615, 285});
  output_dms("txtdms(8)", {7920, 2040, 735, 285});
  output_dms("txtdms(9)", {8880, 2040, 615, 285});
  output_dms("txtdms(10)", {9600, 2040, 615, 285});
  output_dms("txtdms(11)", {10320, 2040, 735, 285});
}

void FrmMainLayoutTest::controls() {
  QFETCH(QString, kind);
  QFETCH(QString, container);
  QFETCH(QString, caption);
  QFETCH(QRect, twips);
  QWidget* control = Find<QWidget>(*window_, QString::fromUtf8(QTest::currentDataTag()));
  // Compares the exact class name, so a subclass with a meta-object of its own would not pass for
  // the plain Qt type.
  QCOMPARE(control->metaObject()->className(), kind.toLatin1());

  const bool in_frame = container != kWindow;
  // The parent is checked as well as the place, since a control could be at the right spot in the
  // window and still belong to the wrong container.
  QCOMPARE(control->parentWidget(), in_frame ? Find<QWidget>(*window_, container) : window_.get());
  // The frames' origins in the window, twips.
  const QPoint origin = !in_frame ? QPoint(0, 0) : container == "fmeLL(0)" ? QPoint(0, 120) : QPoint(6360, 120);
  // Edges rounded in window coordinates, so frame children and window
  // children line up.
  const kcoord::ui::LogicalDpi dpi = DpiOf(*window_);
  // For txtco(0) at 96 dpi, the origin (0, 120) plus (120, 2640) is (120, 2760) twips, so the box
  // must be at pixel (8, 184), 97 by 19.
  const QRect in_window =
      kcoord::ui::TwipsToPixels({origin.x() + twips.x(), origin.y() + twips.y(), twips.width(), twips.height()}, dpi);
  // mapTo() turns the control's corner into window coordinates whatever its parent is; pos() would
  // be relative to the frame for frame children.
  QCOMPARE(QRect(control->mapTo(window_.get(), QPoint(0, 0)), control->size()), in_window);

  // Only labels, frames and buttons have a caption to compare. For line edits and lists the empty
  // caption column is not looked at.
  if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
  if (auto* frame = qobject_cast<QGroupBox*>(control)) QCOMPARE(frame->title(), caption);
  if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
}

// Complements controls(), which shows that each row has its control: an equal count shows that no
// named control lacks a row.
void FrmMainLayoutTest::noControlBeyondTheTable() {
  QCOMPARE(NamedControls(*window_).size(), kNamedControls);
}

void FrmMainLayoutTest::outputMinutesToSecondsLieOverTheFrameInLine() {
  window_->show();
  // childAt() below finds visible widgets only, so the window has to be on screen first.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  // txtdms(6) is a child of the frame and the other five are children of the window, so their tops
  // can only be compared after mapping to the window. At some dpi values, rounding each on its own
  // would leave them a pixel apart.
  const QLineEdit* degrees = ui_test::Box(*window_, "txtdms(6)");
  const int row_top = degrees->mapTo(window_.get(), QPoint(0, 0)).y();
  for (int i = 7; i <= 11; ++i) {
    const QLineEdit* box = ui_test::Box(*window_, QStringLiteral("txtdms(%1)").arg(i));
    QCOMPARE(box->mapTo(window_.get(), QPoint(0, 0)).y(), row_top);
    QCOMPARE(box->height(), degrees->height());
    // Drawn above the frame: a click on it reaches the box, not the frame.
    QCOMPARE(window_->childAt(box->geometry().center()), box);
  }
}

// The order is compared as well as the texts, because the tests choose entries by index through
// setCurrentIndex().
void FrmMainLayoutTest::listEntries() {
  const QStringList ellipsoids{"Bessel1841", "WGS84"};
  const QStringList systems{"경위도",       "TM - 서부원점", "TM - 중부원점", "TM - 동부원점",
                            "KATEC 좌표계", "UTM - Zone52", "UTM - Zone51"};
  const auto entries = [](const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts.append(list->itemText(i));
    return texts;
  };
  for (const char* group : {"(0)", "(1)"}) {
    const auto* ellipsoid = Find<QComboBox>(*window_, QStringLiteral("cboEllips") + group);
    const auto* system = Find<QComboBox>(*window_, QStringLiteral("cboSystem") + group);
    QCOMPARE(entries(ellipsoid), ellipsoids);
    QCOMPARE(entries(system), systems);
    QVERIFY2(!ellipsoid->isEditable() && !system->isEditable(), "entries can only be chosen");
  }
}

void FrmMainLayoutTest::everyControlUsesTheKoreanFont() {
  for (const QWidget* control : NamedControls(*window_)) {
    const QFont font = control->font();
    // family() returns the name asked for, whether or not such a font is installed; the face
    // really used is checked separately below.
    QCOMPARE(font.family(), QStringLiteral("굴림"));
    // At 96 dpi this is 9.75 * 96 / 72 = 13 pixels.
    QCOMPARE(font.pointSizeF(), 9.75);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
  }
  const QFont font = window_->font();
  // QFontInfo reports the font that was matched to the request, so this shows which face stands in
  // for the requested one on the machine running the test.
  const QString face = QFontInfo(font).family();
  QVERIFY2(face == "NanumGothic" || face == "Noto Sans CJK KR", qPrintable("drawn with " + face));
  // Without a Korean face every Hangul letter is an empty box.
  for (const QChar letter : QStringLiteral("좌표계변환경위도")) QVERIFY(QFontMetrics(font).inFont(letter));
}

void FrmMainLayoutTest::colours() {
  const QColor tooltip = window_->palette().color(QPalette::ToolTipBase);
  for (int i = 0; i <= 3; ++i) {
    const QPalette palette = ui_test::Box(*window_, QStringLiteral("txtLLTM(%1)").arg(i))->palette();
    // All three groups are checked, so these boxes must keep the tooltip colour when disabled or
    // when the window is inactive.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      QCOMPARE(palette.color(group, QPalette::Base), tooltip);
    }
  }
  const QPalette degrees = ui_test::Box(*window_, "txtdms(0)")->palette();
  QCOMPARE(degrees.color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
  QCOMPARE(degrees.color(QPalette::Active, QPalette::Base), QColor(Qt::white));
  // Taken from a new, untouched line edit instead of a fixed colour, so the comparison follows the
  // style in use.
  const QColor standard = QLineEdit().palette().color(QPalette::Active, QPalette::Base);
  for (const char* name : {"txtdms(1)", "txtdms(6)", "txtco(0)", "txtco(5)"}) {
    QCOMPARE(ui_test::Box(*window_, name)->palette().color(QPalette::Active, QPalette::Base), standard);
  }
}

// A name is the frame's title, a colon, then the labels that apply to the field: txtdms(2)
// combines the longitude label with the seconds label. The trailing space in the ellipsoid label's
// caption does not appear in the name.
void FrmMainLayoutTest::accessibleNamesTellTheBoxesApart() {
  QCOMPARE(ui_test::Box(*window_, "txtco(0)")->accessibleName(), QStringLiteral("경위도 혹은 투영좌표 입력: X-좌표(m)"));
  QCOMPARE(ui_test::Box(*window_, "txtdms(2)")->accessibleName(),
           QStringLiteral("경위도 혹은 투영좌표 입력: 경도(degree) 초(S)"));
  QCOMPARE(ui_test::Box(*window_, "txtdms(10)")->accessibleName(),
           QStringLiteral("경위도 혹은 투영좌표 출력: 위도(degree) 분(M)"));
  QCOMPARE(ui_test::Box(*window_, "txtLLTM(3)")->accessibleName(), QStringLiteral("경위도 혹은 투영좌표 출력: 위도(degree)"));
  QCOMPARE(Find<QComboBox>(*window_, "cboEllips(1)")->accessibleName(), QStringLiteral("경위도 혹은 투영좌표 출력: 타원체"));

  QSet<QString> names;
  int fields = 0;
  for (const QWidget* control : NamedControls(*window_)) {
    if (!qobject_cast<const QLineEdit*>(control) && !qobject_cast<const QComboBox*>(control)) continue;
    ++fields;
    QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    names.insert(control->accessibleName());
  }
  // 4 lists, 4 decimal degree boxes, 12 boxes for degrees, minutes and seconds, and 6 coordinate
  // boxes make 26.
  QCOMPARE(fields, 26);
  // The set drops duplicates, so equal sizes mean that no two fields share a name.
  QCOMPARE(names.size(), fields);
}

void FrmMainLayoutTest::iconHasTwoSixteenColourImages() {
  const QList<QSize> sizes = window_->windowIcon().availableSizes();
  QVERIFY(sizes.contains(QSize(32, 32)));
  QVERIFY(sizes.contains(QSize(16, 16)));

  // The window's icon only tells its sizes; counting images and colours needs the resource itself,
  // read one image at a time.
  QImageReader reader(QStringLiteral(":/kcoord/kcoord.ico"));
  QCOMPARE(reader.imageCount(), 2);
  for (int i = 0; i < reader.imageCount(); ++i) {
    QVERIFY(reader.jumpToImage(i));
    // One common format lets alpha and colour be read the same way whatever depth the image was
    // stored in.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(image.size() == QSize(32, 32) || image.size() == QSize(16, 16));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Fully transparent pixels are left out, so the colour stored under them does not count
        // towards the 16.
        if (qAlpha(image.pixel(x, y)) != 0) colours.insert(image.pixel(x, y));
      }
    }
    QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size()) + " colours"));
  }
}

QTEST_MAIN(FrmMainLayoutTest)
#include "frm_main_layout_test.moc"
