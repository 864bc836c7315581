/*
 * Turns twips rectangles into pixels through one edge conversion that rounds positions, not
 * lengths.
 */
#include "kcoord/ui/twips.hpp"

#include <cmath>

namespace kcoord::ui {
namespace {

// At 96 dpi a pixel is 15 twips: 100 twips give 6.67, so 7.
int EdgeToPixels(int twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch)); }

}  // namespace

QRect TwipsToPixels(TwipsRect rect, LogicalDpi dpi) {
  const int left = EdgeToPixels(rect.left, dpi.x);
  const int top = EdgeToPixels(rect.top, dpi.y);
  const int right = EdgeToPixels(rect.left + rect.width, dpi.x);
  const int bottom = EdgeToPixels(rect.top + rect.height, dpi.y);
  return {left, top, right - left, bottom - top};
}

QRect TwipsToPixelsIn(TwipsRect rect, TwipsPoint container_origin, LogicalDpi dpi) {
  const QRect absolute = TwipsToPixels(
      {container_origin.x + rect.left, container_origin.y + rect.top, rect.width, rect.height}, dpi);
  // The origin is rounded before it is subtracted. At 96 dpi, left 100 in a container at 100 gives
  // 13 - 7 = 6, not 7.
  const QRect origin = TwipsToPixels({container_origin.x, container_origin.y, 0, 0}, dpi);
  return absolute.translated(-origin.topLeft());
}

}  // namespace kcoord::ui
