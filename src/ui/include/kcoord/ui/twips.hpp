// Positions and sizes in twips, and their device-independent pixels.
#pragma once

#include <QPoint>
#include <QRect>

namespace kcoord::ui {

/// One twip is 1/1440 inch.
inline constexpr double kTwipsPerInch = 1440.0;

/// A rectangle in twips.
struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

/// The screen's logical dots per inch, across and down.
struct LogicalDpi {
  double x;
  double y;
};

/// The pixel rectangle of `rect`: each edge is rounded on its own, so the
/// size is the difference of the rounded edges and neighbouring controls
/// never drift apart or overlap by a rounding.
QRect TwipsToPixels(TwipsRect rect, LogicalDpi dpi);

/// `rect` in pixels relative to a container whose origin lies at
/// `container_origin` twips in the same coordinates as `rect`. Rounding the
/// edges in the common coordinates keeps a control of the window lined up
/// with its neighbours inside a frame.
QRect TwipsToPixelsIn(TwipsRect rect, QPoint container_origin, LogicalDpi dpi);

}  // namespace kcoord::ui
