/*
 * Builds the window from the design in FormControls() and carries texts and selections between its
 * widgets and a ConversionPanel, the only thing the conversion works on. The constructor creates
 * the controls, then connects the handlers, then makes the start selections, which need both. A
 * click on cmdTrans reads a panel, converts it, writes its texts back and then reports a failure,
 * if any. Widgets are found by object name, which is the name in the design.
 */
#include "kcoord/ui/frm_main.hpp"

#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <limits>
#include <stdexcept>
#include <vector>

#include "kcoord/geodesy/message_sink.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/ui/captions.hpp"
#include "kcoord/ui/error_box.hpp"
#include "kcoord/ui/translated_failure_message.hpp"
#include "kcoord/ui/form_font.hpp"
#include "kcoord/ui/form_layout.hpp"
#include "kcoord/ui/overflow_line_edit.hpp"
#include "kcoord/ui/qt_text.hpp"
#include "kcoord/ui/twips.hpp"

namespace kcoord::ui {
namespace {

using conversion::PanelField;

// ReadPanel() passes on the bare index of a list, so a list needs as many entries as its table has
// rows. The system rows count from 0 to kLastRow, hence the added 1.
static_assert(kEllipsoidEntries.size() == geodesy::EllipsoidTable::kRows);
static_assert(kSystemEntries.size() == geodesy::GridSystemTable::kLastRow + 1);

LogicalDpi DpiOf(const QScreen& screen) { return {screen.logicalDotsPerInchX(), screen.logicalDotsPerInchY()}; }

QWidget* CreateControl(const ControlDesign& design, QWidget* parent) {
  const QString caption = ToQString(design.caption);
  switch (design.kind) {
    case ControlKind::kFrame:
      return new QGroupBox(caption, parent);
    case ControlKind::kLabel: {
      auto* label = new QLabel(caption, parent);
      // By default QLabel guesses whether a text is markup.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::kTextBox: {
      auto* box = new OverflowLineEdit(parent);
      // QLineEdit stops at 32767 characters by default and would cut a longer text.
      box->setMaxLength(std::numeric_limits<int>::max());
      box->setAccessibleName(ToQString(AccessibleName(design)));
      return box;
    }
    case ControlKind::kList: {
      auto* list = new QComboBox(parent);
      for (std::string_view entry : design.entries) list->addItem(ToQString(entry));
      list->setAccessibleName(ToQString(AccessibleName(design)));
      return list;
    }
    case ControlKind::kButton: {
      // Neither button is a default button: Enter presses nothing.
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
  }
  // The switch has no default, so a compiler can warn about a kind without a case. A value outside
  // the enumeration ends up here.
  throw std::logic_error("unknown control kind");
}

void SetBackground(QLineEdit& box, const QColor& colour) {
  QPalette palette = box.palette();
  palette.setColor(QPalette::Base, colour);
  box.setPalette(palette);
}

template <typename Control>
Control* Find(const QWidget& window, std::string_view name) {
  // findChild searches all levels below the window, so it reaches controls inside the frames too.
  // It also checks the type: a control of another class counts as not found.
  auto* control = window.findChild<Control*>(ToQString(name));
  if (control == nullptr) throw std::logic_error("the window has no control " + std::string(name));
  return control;
}

// Place i gets the control named "array(i)", such as txtdms(3) for place 3. TextBox() relies on
// this match between index and name.
template <typename Control, std::size_t N>
void FindArray(const QWidget& window, std::string_view array, std::array<Control*, N>& controls) {
  for (std::size_t i = 0; i < N; ++i) {
    controls[i] = Find<Control>(window, std::string(array) + "(" + std::to_string(i) + ")");
  }
}

std::vector<PanelField> TextFields() {
  std::vector<PanelField> fields;
  const auto add = [&](PanelField::Array array, int count) {
    for (int i = 0; i < count; ++i) fields.push_back({array, i});
  };
  // A default panel serves only for the sizes of its arrays, so the list of fields follows the
  // panel's definition.
  const conversion::ConversionPanel shape;
  add(PanelField::Array::txtdms, static_cast<int>(shape.txtdms.size()));
  add(PanelField::Array::txtco, static_cast<int>(shape.txtco.size()));
  add(PanelField::Array::txtLLTM, static_cast<int>(shape.txtLLTM.size()));
  return fields;
}

}  // namespace

// The engine's messages hold a conversion half-way: the box shows over the
// fields as they stand at that moment (outputs cleared, empty inputs "0").
class frmMain::PanelMessages final : public geodesy::MessageSink {
 public:
  PanelMessages(frmMain& window, const conversion::ConversionPanel& panel) : window_(window), panel_(panel) {}

  void Show(std::string_view message) override {
    window_.WritePanel(panel_);
    ShowErrorBox(&window_, ToQString(message));
  }

 private:
  frmMain& window_;
  // A reference to the panel being converted, not a copy: a copy would show the fields as they
  // were before the conversion began.
  const conversion::ConversionPanel& panel_;
};

frmMain::frmMain(const QLocale& locale, QWidget* parent)
    : QWidget(parent), decimal_separator_(locale.decimalPoint().toStdString()) {
  // CustomizeWindowHint drops the default title bar buttons, so only the hints named here apply
  // and there is no button to minimise or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(ApplicationTitle());
  setWindowIcon(QIcon(QStringLiteral(":/kcoord/kcoord.ico")));
  setFont(FormFont());
  setFixedSize(TwipsToPixels(kClientArea, DpiOf(*screen())).size());

  CreateControls();
  ConnectHandlers();
  Form_Load();
}

void frmMain::CreateControls() {
  const LogicalDpi dpi = DpiOf(*screen());
  for (const ControlDesign& design : FormControls()) {
    QWidget* container = this;
    if (design.container != Container::kWindow) container = Find<QGroupBox>(*this, FrameOf(design.container).name);
    QWidget* control = CreateControl(design, container);
    // The lookups of the frames above, and all those after the loop, depend on this name.
    control->setObjectName(ToQString(design.name));
    control->setGeometry(TwipsToPixelsIn(design.rect, ContainerOrigin(design.container), dpi));
  }

  FindArray(*this, "cboEllips", cboEllips_);
  FindArray(*this, "cboSystem", cboSystem_);
  FindArray(*this, "txtdms", txtdms_);
  FindArray(*this, "txtco", txtco_);
  FindArray(*this, "txtLLTM", txtLLTM_);
  cmdTrans_ = Find<QPushButton>(*this, "cmdTrans");
  cmdExit_ = Find<QPushButton>(*this, "cmdExit");

  for (QLineEdit* box : txtLLTM_) SetBackground(*box, box->palette().color(QPalette::ToolTipBase));
  SetBackground(*txtdms_[0], Qt::white);
  // InputModeOf() does not name these boxes, so a change of system does not enable them again.
  for (std::string_view name : EchoBoxes()) Find<QLineEdit>(*this, name)->setEnabled(false);

  const std::span<const std::string_view> order = FocusOrder();
  // Each call puts the second widget after the first, so the pairs must run from front to back.
  // The start at 1 gives every step a predecessor: 28 names make 27 calls.
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(Find<QWidget>(*this, order[i - 1]), Find<QWidget>(*this, order[i]));
  }
}

void frmMain::ConnectHandlers() {
  for (int i = 0; i < static_cast<int>(cboSystem_.size()); ++i) {
    // currentIndexChanged, not activated: a selection made by code runs the
    // rule too, as start-up needs.
    connect(cboSystem_[static_cast<std::size_t>(i)], &QComboBox::currentIndexChanged, this,
            [this, i] { cboSystem_Click(i); });
  }
  connect(cmdTrans_, &QPushButton::clicked, this, &frmMain::cmdtrans_Click);
  connect(cmdExit_, &QPushButton::clicked, this, &frmMain::cmdExit_Click);
}

void frmMain::Form_Load() {
  // EllipsoidTable and GridSystemTable are compiled in; only the default
  // selections remain. Each system selection runs cboSystem_Click while the
  // window is hidden: its focus move takes effect when the window shows.
  for (QComboBox* list : cboEllips_) list->setCurrentIndex(kStartEllipsoid);
  // The signal comes only when the index changes, and a list already stands at 0 after its first
  // entry is added. The handlers must be connected by now.
  for (QComboBox* list : cboSystem_) list->setCurrentIndex(kStartSystem);
}

void frmMain::cboSystem_Click(int /*index*/) {
  // Both system lists call this handler, but the input list alone decides. A change of the output
  // system sets the same states again and still moves the focus.
  const InputMode mode = InputModeOf(cboSystem_[0]->currentIndex());
  for (std::string_view name : mode.enabled) Find<QLineEdit>(*this, name)->setEnabled(true);
  for (std::string_view name : mode.disabled) Find<QLineEdit>(*this, name)->setEnabled(false);
  // Comes after the enabling, since a disabled widget does not take the focus.
  Find<QLineEdit>(*this, mode.focus)->setFocus();
}

void frmMain::cmdtrans_Click() {
  conversion::ConversionPanel panel = ReadPanel();
  // Holds references to the window and the panel, so the panel has to be declared first and
  // outlive it.
  PanelMessages messages(*this, panel);
  const std::optional<conversion::ConversionFailure> failure =
      conversion::cmdtrans_Click(panel, {decimal_separator_, messages});
  // Done after a failure too, so the fields show how far the conversion came while the error box
  // is open.
  WritePanel(panel);
  if (failure) ReportFailure(*failure);
}

void frmMain::cmdExit_Click() { close(); }

QLineEdit* frmMain::TextBox(PanelField field) const {
  const auto index = static_cast<std::size_t>(field.index);
  switch (field.array) {
    case PanelField::Array::txtdms:
      return txtdms_.at(index);
    case PanelField::Array::txtco:
      return txtco_.at(index);
    case PanelField::Array::txtLLTM:
      break;
  }
  // Stands after the switch so that every path returns. at() throws for an index beyond the array.
  return txtLLTM_.at(index);
}

conversion::ConversionPanel frmMain::ReadPanel() const {
  conversion::ConversionPanel panel;
  for (const PanelField field : TextFields()) FieldText(panel, field) = TextBox(field)->text().toStdString();
  // One loop fills both selections, so the arrays of the two kinds of list need the same length. A
  // list without a selection gives -1.
  for (std::size_t i = 0; i < cboEllips_.size(); ++i) {
    panel.cboEllips[i] = static_cast<std::int16_t>(cboEllips_[i]->currentIndex());
    panel.cboSystem[i] = static_cast<std::int16_t>(cboSystem_[i]->currentIndex());
  }
  return panel;
}

void frmMain::WritePanel(const conversion::ConversionPanel& panel) {
  // Only texts go back: the lists keep what the user selected.
  for (const PanelField field : TextFields()) {
    const QString text = ToQString(FieldText(panel, field));
    // An unchanged box keeps its cursor and undo history.
    QLineEdit* box = TextBox(field);
    if (box->text() == text) continue;
    box->setText(text);
    // A number wider than its box shows its leading digits, not its tail.
    box->setCursorPosition(0);
  }
}

void frmMain::ReportFailure(const conversion::ConversionFailure& failure) {
  // Returns once the box is closed, so the focus set next stays in the field at fault.
  ShowErrorBox(this, TranslatedFailureMessage(failure));
  // A field that failed was read, so the current mode has it enabled.
  if (failure.field) TextBox(*failure.field)->setFocus();
}

}  // namespace kcoord::ui
