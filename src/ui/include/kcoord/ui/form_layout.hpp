// The window's controls as designed: names, kinds, containers, captions and
// twips rectangles, and the focus order.
#pragma once

#include <QPoint>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/ui/twips.hpp"

namespace kcoord::ui {

enum class ControlKind { kFrame, kLabel, kTextBox, kList, kButton };

/// What holds a control; rectangles are relative to it.
enum class Container { kWindow, kInputFrame, kOutputFrame };

struct ControlDesign {
  /// The object name: the control's array name and index, "txtdms(6)", or
  /// its plain name, "cmdTrans".
  std::string_view name;
  ControlKind kind;
  Container container;
  /// Shown on a frame, label or button; empty for the others.
  std::string_view caption;
  /// Twips, relative to the container.
  TwipsRect rect;
  /// The captions standing over a text box or list, outermost first (the
  /// frame's aside); empty entries unused.
  std::array<std::string_view, 2> captions_over{};
  /// The fixed entries of a list, in index order.
  std::span<const std::string_view> entries{};
  /// The frame of the group the control belongs to, also where the control
  /// itself belongs to the window; kWindow for the window's own controls.
  Container group = Container::kWindow;
};

/// The client area of the window, twips.
inline constexpr TwipsRect kClientArea{0, 0, 11235, 3180};

/// Every control in creation order: a later control is drawn above an
/// earlier one where they overlap.
const std::vector<ControlDesign>& FormControls();

/// The control named `name`; throws std::out_of_range for an unknown name.
const ControlDesign& FormControl(std::string_view name);

/// The origin of `container` in window twips.
QPoint ContainerOrigin(Container container);

/// The frame's own entry: "fmeLL(0)" or "fmeLL(1)". Throws
/// std::invalid_argument for the window.
const ControlDesign& FrameOf(Container container);

/// The captions over a control, without the frame's, joined by a blank:
/// "Z-값(m)", "경도(degree) 초(S)".
std::string CaptionsOver(const ControlDesign& control);

/// A name for screen readers: the caption of the control's group frame,
/// then the captions over the control, "경위도 혹은 투영좌표 입력: X-좌표(m)".
std::string AccessibleName(const ControlDesign& control);

/// The names of the controls that take the focus, in Tab order; Tab on the
/// last goes to the first.
std::span<const std::string_view> FocusOrder();

}  // namespace kcoord::ui
