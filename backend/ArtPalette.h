// Constants and small helpers of the drawing, shared by the canvas and the creature layers.
#pragma once

#include <cmath>

#include "backend/Images.h"

namespace backend::art {

inline constexpr double kPi = 3.14159265358979323846;
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }
// Replaces the alpha of c; it does not multiply it.
inline Rgba WithAlpha(Rgba c, double a) { return Rgba{c.r, c.g, c.b, a}; }
inline constexpr Rgba kWhiteC{1, 1, 1, 1};
inline constexpr Rgba kInkC{0.16, 0.12, 0.2, 1};
inline constexpr Rgba kGold{1.0, 0.8, 0.2, 1};
inline constexpr Rgba kPink{1.0, 0.55, 0.7, 1};

// Two circles form the lobes and a triangle the point. The shape reaches 1.05 sizes to each side
// and below the centre, 0.8 above: size 8 at (52, 66) spans y 59.6 to 74.4.
inline void Heart(Canvas& c, double cx, double cy, double size, Rgba col) {
  c.Circle(cx - size * 0.5, cy - size * 0.25, size * 0.55, col);
  c.Circle(cx + size * 0.5, cy - size * 0.25, size * 0.55, col);
  c.Polygon({{cx - size * 1.02, cy - size * 0.05}, {cx + size * 1.02, cy - size * 0.05}, {cx, cy + size * 1.05}}, col);
}

// The small inner radius makes four thin rays.
inline void Sparkle(Canvas& c, double cx, double cy, double size, Rgba col) {
  c.Star(cx, cy, size, size * 0.28, 4, 0, col);
}

}  // namespace backend::art
