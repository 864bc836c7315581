// The window's text box: at the window's font a seconds box holds about six
// characters, so 39.97801 shows as 39.978. While its text is too wide to show
// whole, the box carries the whole text as its tooltip.
#pragma once

#include <QLineEdit>

namespace kcoord::ui {

class OverflowLineEdit : public QLineEdit {
 public:
  explicit OverflowLineEdit(QWidget* parent = nullptr);

  /// True while the text fits between the box's margins, so that QLineEdit
  /// shows it without scrolling (the cursor after its end included).
  bool TextFits() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateToolTip();
};

}  // namespace kcoord::ui
