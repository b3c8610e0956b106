// The shared drawing: colours, the anti-aliased canvas, coins and potions.
#include <algorithm>
#include <cmath>

#include "backend/ArtPalette.h"
#include "backend/Images.h"

namespace backend::art {

// The hue is a fraction of a full turn and wraps, so -0.25 is the same as 0.75. Times 6 that is
// 4.5: sector 4, halfway through it.
Rgba Hsv(double h, double s, double v, double a) {
  h = std::fmod(std::fmod(h, 1.0) + 1.0, 1.0) * 6;
  int i = static_cast<int>(h);
  double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

// Drawing coordinates run from 0 to 100 across the width whatever the pixel size, and the same
// scale serves the height. All bytes start at zero, which is fully transparent.
Canvas::Canvas(int width, int height)
    : w_(width), h_(height), scale_(width / 100.0), px_(static_cast<std::size_t>(width) * height * 4, 0) {}

// Puts one colour over a pixel, with cover scaling its alpha. Colours are stored unmultiplied, so
// the mix is divided by the new alpha: white at alpha 0.5 over an empty pixel stays 255 in colour
// and gets alpha 128. There is no bounds check; x and y must lie on the canvas.
void Canvas::Blend(int x, int y, Rgba c, double cover) {
  std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
  double a = c.a * cover;
  double oa = p[3] / 255.0;
  double na = a + oa * (1 - a);
  auto mix = [&](double src, std::uint8_t dst) {
    // Both alphas are zero here, and the division below would have no value.
    if (na <= 0) return std::uint8_t{0};
    double v = (src * a + dst / 255.0 * oa * (1 - a)) / na;
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  p[0] = mix(c.r, p[0]);
  p[1] = mix(c.g, p[1]);
  p[2] = mix(c.b, p[2]);
  p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(na, 0.0, 1.0) * 255));
}

// Paints every pixel whose centre is inside or near the edge of a shape. The distance function
// takes drawing units and returns a signed distance, negative inside. The box must enclose the
// shape, since pixels outside it are not tested; it is widened by a pixel for the soft edge and
// cut to the canvas.
template <class F>
void Canvas::Shape(double x0, double y0, double x1, double y1, Rgba c, F distance) {
  int px0 = std::max(0, static_cast<int>(std::floor(x0 * scale_)) - 1);
  int py0 = std::max(0, static_cast<int>(std::floor(y0 * scale_)) - 1);
  int px1 = std::min(w_, static_cast<int>(std::ceil(x1 * scale_)) + 1);
  int py1 = std::min(h_, static_cast<int>(std::ceil(y1 * scale_)) + 1);
  for (int y = py0; y < py1; ++y)
    for (int x = px0; x < px1; ++x) {
      double d = distance((x + 0.5) / scale_, (y + 0.5) / scale_) * scale_;  // in pixels
      // A centre exactly on the edge gets half cover; half a pixel further in it is full, half a
      // pixel further out it is none.
      double cover = std::clamp(0.5 - d, 0.0, 1.0);
      if (cover > 0) Blend(x, y, c, cover);
    }
}

// The distance is exact for a circle and an estimate otherwise: with radii 10 and 5, a point 1
// unit beyond the long end yields 0.5. Both radii must be above zero because they are divisors.
void Canvas::Ellipse(double cx, double cy, double rx, double ry, Rgba c) {
  Shape(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](double x, double y) {
    double k = Length((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
  });
}

// Measures from an inner box shrunk by the radius, then takes the radius off again, which rounds
// the corners. For 40 to 60 with radius 3, hx is 7, so a point at x 60 has qx 3 and lies on the
// edge.
void Canvas::RoundRect(double x0, double y0, double x1, double y1, double radius, Rgba c) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  Shape(x0, y0, x1, y1, c, [=](double x, double y) {
    double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
  });
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, Rgba c) {
  double r = width / 2;
  Shape(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r, c,
        [=](double x, double y) {
          double dx = x1 - x0, dy = y1 - y0;
          double len2 = dx * dx + dy * dy;
          // Clamping to the segment gives round ends that reach half the width past each point; a
          // line of no length becomes a dot.
          double t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0) : 0.0;
          return Length(x - (x0 + t * dx), y - (y0 + t * dy)) - r;
        });
}

// Angles are radians and y grows downwards, so 0 points right and kPi / 2 points down. Ends are
// round. a1 must not be less than a0, or only the two end dots appear; a span of 2 * kPi draws a
// closed ring.
void Canvas::Arc(double cx, double cy, double r, double a0, double a1, double width, Rgba c) {
  double half = width / 2;
  double ex0 = cx + r * std::cos(a0), ey0 = cy + r * std::sin(a0);
  double ex1 = cx + r * std::cos(a1), ey1 = cy + r * std::sin(a1);
  Shape(cx - r - half, cy - r - half, cx + r + half, cy + r + half, c, [=](double x, double y) {
    double a = std::atan2(y - cy, x - cx);
    // Is the angle within [a0, a1] (taken modulo a full turn)?
    double span = a1 - a0;
    // Brings the angle past a0 into 0 up to a full turn, as atan2 may return less than a0. With a0
    // 2.4 and a -2, -4.4 becomes about 1.88.
    double rel = std::fmod(std::fmod(a - a0, 2 * kPi) + 2 * kPi, 2 * kPi);
    if (rel <= span) return std::abs(Length(x - cx, y - cy) - r) - half;
    return std::min(Length(x - ex0, y - ey0), Length(x - ex1, y - ey1)) - half;
  });
}

void Canvas::Polygon(const std::vector<std::pair<double, double>>& pts, Rgba c) {
  if (pts.size() < 3) return;
  double x0 = pts[0].first, x1 = x0, y0 = pts[0].second, y1 = y0;
  for (auto [x, y] : pts) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  // Capturing pts by reference is fine because Shape calls the function only before it returns.
  Shape(x0, y0, x1, y1, c, [&pts](double x, double y) {
    double best = 1e18;
    bool inside = false;
    // j starts at the last point, so the outline closes by itself.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      auto [xi, yi] = pts[i];
      auto [xj, yj] = pts[j];
      double ex = xj - xi, ey = yj - yi;
      double len2 = ex * ex + ey * ey;
      double t = len2 > 0 ? std::clamp(((x - xi) * ex + (y - yi) * ey) / len2, 0.0, 1.0) : 0.0;
      best = std::min(best, Length(x - (xi + t * ex), y - (yi + t * ey)));
      // Each edge crossed by a ray to the right flips inside. The first test also skips level
      // edges, where the division would be by zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
  });
}

// Vertices alternate between the outer and inner radius, 36 degrees apart for five points. With
// turn 0 the first tip points up.
void Canvas::Star(double cx, double cy, double outer, double inner, int points, double turn, Rgba c) {
  std::vector<std::pair<double, double>> pts;
  for (int k = 0; k < points * 2; ++k) {
    double a = turn - kPi / 2 + k * kPi / points;
    double r = k % 2 == 0 ? outer : inner;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  Polygon(pts, c);
}

void Canvas::Over(const Canvas& top) {
  // A canvas of another size is ignored without any error.
  if (top.w_ != w_ || top.h_ != h_) return;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const std::uint8_t* p = &top.px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
      // The alpha goes in as cover, with 1 in the colour, because Blend multiplies the two and
      // would otherwise apply it twice.
      if (p[3]) Blend(x, y, Rgba{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, 1}, p[3] / 255.0);
    }
}

void DrawCoin(Canvas& c, bool usdc) {
  if (usdc) {
    c.Circle(50, 50, 47, Rgba{0.13, 0.42, 0.85, 1});
    c.Circle(50, 50, 40, Rgba{0.2, 0.52, 0.95, 1});
    c.Arc(50, 50, 33, 0, 2 * kPi, 3, Rgba{1, 1, 1, 0.9});
    // A dollar sign: an S of two arcs and a bar.
    c.Arc(50, 40, 9, 2.4, 5.9 + 0.4, 6, kWhiteC);
    // The upper arc runs from lower left over the top to the right; this one goes from upper right
    // under the bottom to the left, which completes the S.
    c.Arc(50, 58, 9, -0.75, 3.6 - 0.3, 6, kWhiteC);
    c.Line(50, 24, 50, 76, 5, kWhiteC);
  } else {
    c.Circle(50, 50, 47, Rgba{0.5, 0.25, 0.8, 1});
    c.Circle(50, 50, 40, Rgba{0.62, 0.36, 0.92, 1});
    c.Star(50, 50, 27, 11, 5, 0, Rgba{1, 0.85, 0.3, 1});
    c.Ellipse(36, 30, 8, 5, Rgba{1, 1, 1, 0.35});
  }
}

void DrawPotion(Canvas& c, bool health) {
  Rgba liquid = health ? Rgba{0.92, 0.22, 0.3, 1} : Rgba{0.98, 0.72, 0.15, 1};
  c.RoundRect(40, 6, 60, 16, 3, Rgba{0.6, 0.42, 0.28, 1});               // cork
  c.RoundRect(41, 14, 59, 32, 4, Rgba{0.86, 0.93, 0.98, 0.95});          // neck
  c.Circle(50, 62, 33, Rgba{0.86, 0.93, 0.98, 0.95});                    // flask
  // Smaller than the flask and 3 units lower, so the glass shows 9 units thick at the top and 3 at
  // the bottom.
  c.Circle(50, 65, 27, liquid);
  c.Ellipse(50, 46, 22, 5, Rgba{1, 1, 1, 0.35});                         // surface
  c.Ellipse(37, 56, 5, 9, Rgba{1, 1, 1, 0.55});                          // shine
  if (health) {
    Heart(c, 52, 66, 8, kWhiteC);
  } else {
    c.Polygon({{56, 50}, {42, 68}, {51, 68}, {46, 82}, {60, 62}, {51, 62}}, kWhiteC);  // a bolt
  }
}

}  // namespace backend::art
