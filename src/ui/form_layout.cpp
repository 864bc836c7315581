/*
 * Holds the design of the form as constant tables and answers from them where a control lies,
 * which captions name it, how the focus moves and which boxes an input system opens. The window's
 * own controls are listed as they are, while an element that both groups share is listed once and
 * expanded into an input and an output control. The joined list is built on first use and searched
 * by name. Positions are twips relative to the container, and ContainerOrigin gives the shift from
 * a frame to the window.
 */
#include "kcoord/ui/form_layout.hpp"

#include <algorithm>
#include <stdexcept>

#include "kcoord/ui/captions.hpp"

namespace kcoord::ui {
namespace {

using enum ControlKind;

// One element of the layout that both groups share, with the name it has in
// each group.
struct GroupElement {
  ControlKind kind;
  std::string_view input_name;
  std::string_view output_name;
  std::string_view caption;
  TwipsRect rect;  // relative to the frame
  // Up to two captions, the wider one first, such as longitude and then minutes. Unused places
  // stay empty and CaptionsOver() skips them.
  std::array<std::string_view, 2> captions_over{};
  std::span<const std::string_view> entries{};
  // The output group's member belongs to the window and lies over the frame.
  bool output_on_window = false;
};

// These come first in FormControls(), so a frame exists before the controls that are created
// inside it. At 96 dpi a pixel is 15 twips, which makes a frame of 4815 by 3015 twips 321 by 201
// pixels.
constexpr ControlDesign kWindowControls[] = {
    {"fmeLL(0)", kFrame, Container::kWindow, kInputFrameCaption, {0, 120, 4815, 3015}},
    {"cmdTrans", kButton, Container::kWindow, kTransCaption, {4920, 840, 1335, 495}},
    {"cmdExit", kButton, Container::kWindow, kExitCaption, {4920, 2160, 1335, 495}},
    {"fmeLL(1)", kFrame, Container::kWindow, kOutputFrameCaption, {6360, 120, 4815, 3015}},
};

// The order is also the order of creation, and Qt stacks later siblings over earlier ones: Label4
// has to stay before the list with the same rectangle to be covered by it.
constexpr GroupElement kGroupElements[] = {
    {kLabel, "Label5(0)", "Label5(1)", kEllipsoid, {120, 240, 735, 255}},
    {kLabel, "Label6(0)", "Label6(1)", kSystem, {2520, 240, 975, 255}},
    // An empty label without caption, hidden beneath the ellipsoid list.
    {kLabel, "Label4(0)", "Label4(1)", {}, {120, 480, 2175, 315}},
    {kList, "cboEllips(0)", "cboEllips(1)", {}, {120, 480, 2175, 315}, {kEllipsoid}, kEllipsoidEntries},
    {kList, "cboSystem(0)", "cboSystem(1)", {}, {2520, 480, 2175, 315}, {kSystem}, kSystemEntries},
    {kLabel, "lbl1(0)", "lbl1(3)", kLongitude, {120, 960, 1455, 375}},
    {kLabel, "lbl1(1)", "lbl1(2)", kLatitude, {2520, 960, 1455, 375}},
    {kTextBox, "txtLLTM(0)", "txtLLTM(2)", {}, {120, 1200, 2175, 285}, {kLongitude}},
    {kTextBox, "txtLLTM(1)", "txtLLTM(3)", {}, {2520, 1200, 2175, 285}, {kLatitude}},
    {kLabel, "Label1(0)", "Label1(3)", kDegrees, {120, 1680, 735, 255}},
    {kLabel, "Label2(0)", "Label2(3)", kMinutes, {840, 1680, 615, 255}},
    {kLabel, "Label3(0)", "Label3(3)", kSeconds, {1560, 1680, 615, 255}},
    {kLabel, "Label1(1)", "Label1(2)", kDegrees, {2520, 1680, 735, 255}},
    {kLabel, "Label2(1)", "Label2(2)", kMinutes, {3240, 1680, 615, 255}},
    {kLabel, "Label3(1)", "Label3(2)", kSeconds, {3960, 1680, 615, 255}},
    {kTextBox, "txtdms(0)", "txtdms(6)", {}, {120, 1920, 615, 285}, {kLongitude, kDegrees}},
    {kTextBox, "txtdms(1)", "txtdms(7)", {}, {840, 1920, 615, 285}, {kLongitude, kMinutes}, {}, true},
    {kTextBox, "txtdms(2)", "txtdms(8)", {}, {1560, 1920, 735, 285}, {kLongitude, kSeconds}, {}, true},
    {kTextBox, "txtdms(3)", "txtdms(9)", {}, {2520, 1920, 615, 285}, {kLatitude, kDegrees}, {}, true},
    {kTextBox, "txtdms(4)", "txtdms(10)", {}, {3240, 1920, 615, 285}, {kLatitude, kMinutes}, {}, true},
    {kTextBox, "txtdms(5)", "txtdms(11)", {}, {3960, 1920, 735, 285}, {kLatitude, kSeconds}, {}, true},
    {kLabel, "Label7(0)", "Label7(1)", kX, {120, 2400, 975, 255}},
    {kLabel, "Label8(0)", "Label8(1)", kY, {1680, 2400, 1095, 255}},
    {kLabel, "Label9", "Label10", kZ, {3240, 2400, 855, 255}},
    {kTextBox, "txtco(0)", "txtco(3)", {}, {120, 2640, 1455, 285}, {kX}},
    {kTextBox, "txtco(1)", "txtco(4)", {}, {1680, 2640, 1455, 285}, {kY}},
    {kTextBox, "txtco(2)", "txtco(5)", {}, {3240, 2640, 1455, 285}, {kZ}},
};

// Names each text box, list and button of both tables once; labels and frames are left out. A name
// without a control makes the lookup in frmMain::CreateControls throw.
constexpr std::string_view kFocusOrder[] = {
    "txtco(0)",   "txtco(1)",   "txtco(2)",   "txtdms(0)",    "txtdms(1)",    "txtdms(2)",  "txtdms(3)",
    "txtdms(4)",  "txtdms(5)",  "cmdExit",    "txtLLTM(0)",   "txtLLTM(1)",   "cboEllips(0)", "cboSystem(0)",
    "cmdTrans",   "txtco(4)",   "txtco(3)",   "cboSystem(1)", "cboEllips(1)", "txtLLTM(2)", "txtLLTM(3)",
    "txtdms(6)",  "txtdms(7)",  "txtdms(8)",  "txtdms(9)",    "txtdms(10)",   "txtdms(11)", "txtco(5)",
};

std::vector<ControlDesign> BuildControls() {
  std::vector<ControlDesign> controls(std::begin(kWindowControls), std::end(kWindowControls));
  // ContainerOrigin() searches kWindowControls alone. If it went through FormControls(), it would
  // enter the initialisation of the static list that is still running here.
  const TwipsPoint output_origin = ContainerOrigin(Container::kOutputFrame);
  for (const GroupElement& element : kGroupElements) {
    controls.push_back({element.input_name, element.kind, Container::kInputFrame, element.caption, element.rect,
                        element.captions_over, element.entries, Container::kInputFrame});
  }
  for (const GroupElement& element : kGroupElements) {
    ControlDesign output{element.output_name, element.kind, Container::kOutputFrame, element.caption, element.rect,
                       element.captions_over, element.entries, Container::kOutputFrame};
    // Only the container and the position change. The group stays the output frame, from which
    // AccessibleName() takes its prefix. For txtdms(7), 840 and 1920 in the frame plus the origin
    // 6360 and 120 give 7200 and 2040 in the window.
    if (element.output_on_window) {
      output.container = Container::kWindow;
      output.rect.left += output_origin.x;
      output.rect.top += output_origin.y;
    }
    controls.push_back(output);
  }
  return controls;
}

// std::find_if, not std::ranges::find: the page's compiler (emscripten's
// libc++ 13) has no range algorithms.
template <typename Controls>
auto FindControl(Controls& controls, std::string_view name) {
  return std::find_if(std::begin(controls), std::end(controls),
                      [name](const ControlDesign& control) { return control.name == name; });
}

// The result is dereferenced without a test for the end, so the name must be one of
// kWindowControls, as the two that FrameOf() passes are.
const ControlDesign& WindowControl(std::string_view name) { return *FindControl(kWindowControls, name); }

}  // namespace

const std::vector<ControlDesign>& FormControls() {
  // Built once, on the first call, and kept until the program ends, so references to its elements
  // stay valid.
  static const std::vector<ControlDesign> controls = BuildControls();
  return controls;
}

const ControlDesign& FormControl(std::string_view name) {
  const std::vector<ControlDesign>& controls = FormControls();
  const auto found = FindControl(controls, name);
  if (found == controls.end()) throw std::out_of_range("no control " + std::string(name));
  return *found;
}

// The window has no frame and throws, so ContainerOrigin() and AccessibleName() test for it before
// they call.
const ControlDesign& FrameOf(Container container) {
  switch (container) {
    case Container::kInputFrame:
      return WindowControl("fmeLL(0)");
    case Container::kOutputFrame:
      return WindowControl("fmeLL(1)");
    case Container::kWindow:
      break;
  }
  throw std::invalid_argument("the window is no frame");
}

TwipsPoint ContainerOrigin(Container container) {
  if (container == Container::kWindow) return {0, 0};
  const TwipsRect& frame = FrameOf(container).rect;
  return {frame.left, frame.top};
}

std::string CaptionsOver(const ControlDesign& control) {
  std::string joined;
  // The view is a copy, so cutting its trailing blanks leaves the design alone. The cut leaves one
  // blank between two joined captions, and a caption of blanks only drops out. Without captions
  // the result is empty.
  for (std::string_view caption : control.captions_over) {
    while (caption.ends_with(' ')) caption.remove_suffix(1);
    if (caption.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += caption;
  }
  return joined;
}

std::string AccessibleName(const ControlDesign& control) {
  const std::string captions = CaptionsOver(control);
  // The group decides, not the container: an output box that lies on the window is still announced
  // with the caption of the output frame.
  if (control.group == Container::kWindow) return captions;
  return std::string(FrameOf(control.group).caption) + ": " + captions;
}

std::span<const std::string_view> FocusOrder() { return kFocusOrder; }

// Geographic input opens the six angle boxes and closes the two grid boxes. Any other value does
// the reverse, even the -1 of a list without a selection. The focus goes to the first box of the
// open set. txtco(2) is in neither set, so a change of system leaves it as it is.
InputMode InputModeOf(int input_system) {
  static constexpr std::string_view kGridBoxes[] = {"txtco(0)", "txtco(1)"};
  static constexpr std::string_view kAngleBoxes[] = {"txtdms(0)", "txtdms(1)", "txtdms(2)",
                                                     "txtdms(3)", "txtdms(4)", "txtdms(5)"};
  if (input_system == geodesy::kGeographic) return {kAngleBoxes, kGridBoxes, kAngleBoxes[0]};
  return {kGridBoxes, kAngleBoxes, kGridBoxes[0]};
}

std::span<const std::string_view> EchoBoxes() {
  // Static because the returned span does not own the names and outlives the call.
  static constexpr std::string_view kEchoBoxes[] = {"txtLLTM(0)", "txtLLTM(1)"};
  return kEchoBoxes;
}

}  // namespace kcoord::ui
