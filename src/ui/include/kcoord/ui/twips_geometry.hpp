// Positions and sizes in twips, the units of the window's design.
#pragma once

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

/// A point in twips.
struct TwipsPoint {
  int x;
  int y;
};

}  // namespace kcoord::ui
