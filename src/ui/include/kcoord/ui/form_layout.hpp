// The window's controls as designed: names, kinds, containers, captions and
// twips rectangles, the focus order and the enabling rule. No Qt: the page
// in a browser is laid out from the same design.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/ui/twips_geometry.hpp"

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

/// The selections of both groups when the window opens.
inline constexpr int kStartEllipsoid = geodesy::kBessel;
inline constexpr int kStartSystem = geodesy::kTmCentral;

/// The client area of the window, twips.
inline constexpr TwipsRect kClientArea{0, 0, 11235, 3180};

/// Every control in creation order: a later control is drawn above an
/// earlier one where they overlap.
const std::vector<ControlDesign>& FormControls();

/// The control named `name`; throws std::out_of_range for an unknown name.
const ControlDesign& FormControl(std::string_view name);

/// The origin of `container` in window twips.
TwipsPoint ContainerOrigin(Container container);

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

/// The enabling rule, run whenever either system list changes: the input
/// boxes that the input system `input_system` (an index of cboSystem(0))
/// turns on and off, and the box that then takes the focus. A geographic
/// input is typed as degrees, minutes and seconds, a grid one as X and Y.
struct InputMode {
  std::span<const std::string_view> enabled;
  std::span<const std::string_view> disabled;
  std::string_view focus;
};
InputMode InputModeOf(int input_system);

/// The boxes that are never enabled: txtLLTM(0) and (1) only echo the
/// decimal degrees of a geographic input.
std::span<const std::string_view> EchoBoxes();

}  // namespace kcoord::ui
