// The device-independent pixels of positions and sizes in twips.
#pragma once

#include <QRect>

#include "kcoord/ui/twips_geometry.hpp"

namespace kcoord::ui {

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
QRect TwipsToPixelsIn(TwipsRect rect, TwipsPoint container_origin, LogicalDpi dpi);

}  // namespace kcoord::ui
