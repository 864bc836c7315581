// The calculator window: the input group, the output group and the two
// buttons. It binds its text boxes and lists to a ConversionPanel and runs
// the conversion pipeline on it; it computes nothing itself.
#pragma once

#include <QLocale>
#include <QWidget>
#include <array>
#include <string>

#include "kcoord/conversion/pipeline.hpp"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kcoord::ui {

class frmMain : public QWidget {
  Q_OBJECT

 public:
  /// `locale` gives the decimal separator of every number read and shown;
  /// the user's locale unless a caller chooses another.
  explicit frmMain(const QLocale& locale = QLocale::system(), QWidget* parent = nullptr);

 private slots:
  /// The enabling rule, for a changed selection of either system list
  /// (`index` says which; the rule looks at the input list only).
  void cboSystem_Click(int index);
  /// Runs one conversion on the panel of the window's fields.
  void cmdtrans_Click();
  /// Ends the program: the window closes, nothing is asked or saved.
  void cmdExit_Click();

 private:
  class PanelMessages;

  void Form_Load();
  void CreateControls();
  void ConnectHandlers();
  QLineEdit* TextBox(conversion::PanelField field) const;
  conversion::ConversionPanel ReadPanel() const;
  void WritePanel(const conversion::ConversionPanel& panel);
  void ReportFailure(const conversion::ConversionFailure& failure);

  std::string decimal_separator_;
  std::array<QComboBox*, 2> cboEllips_{};
  std::array<QComboBox*, 2> cboSystem_{};
  std::array<QLineEdit*, 12> txtdms_{};
  std::array<QLineEdit*, 6> txtco_{};
  std::array<QLineEdit*, 4> txtLLTM_{};
  QPushButton* cmdTrans_ = nullptr;
  QPushButton* cmdExit_ = nullptr;
};

}  // namespace kcoord::ui
