#pragma once
// The game keeps a 9:16 portrait screen inside any window: the largest such
// rectangle, centred, with bars on the other sides. Pointer positions are
// turned from window points (top-left origin, possibly fewer than the
// drawable's pixels on high-DPI screens) into game-screen pixels
// (bottom-left origin).

#include <algorithm>
#include <cmath>

#include "engine/math/Vector.h"

namespace engine {

struct Letterbox {
  int x = 0, y = 0;          // bottom-left corner in drawable pixels
  int width = 1, height = 1;  // the game screen in drawable pixels
  bool operator==(const Letterbox&) const = default;
};

inline Letterbox FitLetterbox(int drawableWidth, int drawableHeight, int aspectW = 9, int aspectH = 16) {
  int dw = std::max(drawableWidth, 1), dh = std::max(drawableHeight, 1);
  Letterbox b;
  // Compare dw/dh with aspectW/aspectH without rounding.
  if (static_cast<long long>(dw) * aspectH > static_cast<long long>(dh) * aspectW) {
    b.height = dh;
    b.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(dh) * aspectW / aspectH)));
  } else {
    b.width = dw;
    b.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(dw) * aspectH / aspectW)));
  }
  b.x = (dw - b.width) / 2;
  b.y = (dh - b.height) / 2;
  return b;
}

// A window point to game-screen pixels; points on the bars land outside
// [0, width) x [0, height).
inline Vector2 WindowToScreen(Vector2 point, int windowWidth, int windowHeight, int drawableWidth,
                              int drawableHeight, const Letterbox& box) {
  float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(windowWidth, 1));
  float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(windowHeight, 1));
  float px = point.x * sx - static_cast<float>(box.x);
  float pyFromTop = point.y * sy;
  float py = static_cast<float>(drawableHeight) - pyFromTop - static_cast<float>(box.y);
  return {px, py};
}

}  // namespace engine
