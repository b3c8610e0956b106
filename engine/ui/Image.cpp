/*
 * Builds an image's triangles in the local space of its rectangle. PopulateMesh works out the
 * drawn rectangle and the sprite's texture coordinates, then takes one path: nine patches for a
 * sliced sprite with a border, a cut-down quad or a triangle fan for a filled one, a single quad
 * for the rest. Partial fills take their coordinates from UVMap, which always refers to the whole
 * rectangle, so filling uncovers the picture instead of squeezing it. Vertices are appended; the
 * buffer is not cleared here.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(Image)

namespace {

struct UVMap {
  Rect rect;     // drawn rectangle, local
  Vector2 uv0;   // texture coordinate at rect.min
  Vector2 uv1;   // at rect.max
  Vector2 At(Vector2 p) const {
    // A rectangle with no width or height maps to uv0 on that axis, avoiding a division by zero.
    float tx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    float ty = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    return {uv0.x + (uv1.x - uv0.x) * tx, uv0.y + (uv1.y - uv0.y) * ty};
  }
};

void Quad(std::vector<UIVertex>& out, Rect r, Vector2 uv0, Vector2 uv1, Color c) {
  UIVertex bl{{r.x, r.y}, {uv0.x, uv0.y}, c}, tl{{r.x, r.yMax()}, {uv0.x, uv1.y}, c},
      tr{{r.xMax(), r.yMax()}, {uv1.x, uv1.y}, c}, br{{r.xMax(), r.y}, {uv1.x, uv0.y}, c};
  // Two triangles share the diagonal from bottom-left to top-right, both clockwise with y up.
  out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

// Where the ray from c at angle (degrees) leaves the rectangle.
Vector2 BoundaryPoint(const Rect& r, Vector2 c, float degrees) {
  float a = degrees * kDeg2Rad;
  Vector2 d{std::cos(a), std::sin(a)};
  float t = 1e30f;
  // Only sides the ray heads for count, and the nearest wins. The 1e-6 limit drops the rounding
  // residue of cos at 90 degrees, which from a left corner would otherwise give t = 0.
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
  if (t > 1e29f || t < 0) t = 0;
  return {c.x + d.x * t, c.y + d.y * t};
}

float AngleOf(Vector2 c, Vector2 p) { return std::atan2(p.y - c.y, p.x - c.x) * kRad2Deg; }

// A pie slice of the rectangle around c: from angle `start` sweeping
// `sweep` degrees (negative = clockwise), as a triangle fan. Angles are
// measured in the rectangle's normalised space (as if it were square), so a
// fill of a half always ends on the diagonal, whatever the widget's shape.
void RadialFill(std::vector<UIVertex>& out, const UVMap& m, Vector2 centre, float start, float sweep, Color col) {
  if (std::fabs(sweep) < 1e-4f) return;
  const Rect& rr = m.rect;
  auto toRect = [&](Vector2 n) { return Vector2{rr.x + n.x * rr.width, rr.y + n.y * rr.height}; };
  const Rect r(0, 0, 1, 1);
  const Vector2 c{rr.width != 0 ? (centre.x - rr.x) / rr.width : 0.5f, rr.height != 0 ? (centre.y - rr.y) / rr.height : 0.5f};
  std::vector<Vector2> pts{BoundaryPoint(r, c, start)};
  // Rectangle corners strictly inside the sweep, in sweep order.
  std::vector<std::pair<float, Vector2>> corners;
  for (Vector2 k : {Vector2{r.x, r.y}, Vector2{r.x, r.yMax()}, Vector2{r.xMax(), r.yMax()}, Vector2{r.xMax(), r.y}}) {
    // For a quarter fill the centre is itself a corner and has no angle.
    if (Vector2::Distance(k, c) < 1e-4f) continue;
    float a = AngleOf(c, k);
    // Offset along the sweep direction, in [0, 360).
    float off = sweep < 0 ? start - a : a - start;
    // fmod keeps the sign, so a turn is added and the remainder taken again: -90 becomes 270.
    off = std::fmod(std::fmod(off, 360.0f) + 360.0f, 360.0f);
    // Corners at either end of the sweep are left out, since BoundaryPoint already supplies those
    // points.
    if (off > 1e-3f && off < std::fabs(sweep) - 1e-3f) corners.push_back({off, k});
  }
  std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& k : corners) pts.push_back(k.second);
  pts.push_back(BoundaryPoint(r, c, start + sweep));
  for (Vector2& p : pts) p = toRect(p);
  UIVertex mid{centre, m.At(centre), col};
  // Each pair of neighbouring points forms a triangle with the centre. A clockwise half from the
  // bottom (start -90, sweep -180) has bottom middle, bottom-left, top-left and top middle, so
  // three triangles.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    out.push_back(mid);
    out.push_back({pts[i], m.At(pts[i]), col});
    out.push_back({pts[i + 1], m.At(pts[i + 1]), col});
  }
}

}  // namespace

// NaN would pass through clamp unchanged, so values that are not finite become 0; that includes
// infinity.
void Image::SetFillAmount(float v) { fillAmount_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = rectTransform()) rt->SetSize(sprite->nativeSize());
}

void Image::PopulateMesh(std::vector<UIVertex>& out) const {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  const Color c = drawColor();
  Vector2 uv0{0, 0}, uv1{1, 1};
  if (sprite && sprite->texture && sprite->texture->width() > 0 && sprite->texture->height() > 0) {
    float tw = static_cast<float>(sprite->texture->width()), th = static_cast<float>(sprite->texture->height());
    // A sprite at (64, 0) sized 64 by 64 on a 256 by 128 texture gets uv0 (0.25, 0) and uv1 (0.5,
    // 0.5).
    uv0 = {sprite->rect.x / tw, sprite->rect.y / th};
    uv1 = {sprite->rect.xMax() / tw, sprite->rect.yMax() / th};
  }
  if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && r.width > 0 && r.height > 0 &&
      (type == Type::Simple || type == Type::Filled)) {
    // Fit the sprite's shape inside the rectangle, around the pivot.
    float sa = sprite->rect.width / sprite->rect.height, ra = r.width / r.height;
    Vector2 p = rt->pivot();
    if (sa > ra) {
      float h = r.width / sa;
      r = Rect(r.x, r.y + (r.height - h) * p.y, r.width, h);
    } else {
      // A square sprite in a 200 by 100 rectangle with pivot 0.5 becomes 100 wide and starts 50
      // in.
      float w = r.height * sa;
      r = Rect(r.x + (r.width - w) * p.x, r.y, w, r.height);
    }
  }

  if (type == Type::Sliced && sprite && (sprite->border.x > 0 || sprite->border.y > 0 || sprite->border.z > 0 ||
                                         sprite->border.w > 0)) {
    // Nine patches: corners keep their size, edges and centre stretch.
    Vector4 b = sprite->border;  // left, bottom, right, top (pixels = canvas units)
    // Borders wider than the rectangle shrink in proportion: 30 + 30 in a width of 40 become 20 +
    // 20, and the centre column vanishes.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
    float xs[4] = {r.x, r.x + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
    float ys[4] = {r.y, r.y + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
    float tw = static_cast<float>(sprite->texture->width()), th = static_cast<float>(sprite->texture->height());
    float us[4] = {uv0.x, (sprite->rect.x + b.x) / tw, (sprite->rect.xMax() - b.z) / tw, uv1.x};
    float vs[4] = {uv0.y, (sprite->rect.y + b.y) / th, (sprite->rect.yMax() - b.w) / th, uv1.y};
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix) {
        Rect cell = Rect::MinMax(xs[ix], ys[iy], xs[ix + 1], ys[iy + 1]);
        // A border of zero leaves an empty patch, which adds no triangles.
        if (cell.width <= 0 || cell.height <= 0) continue;
        Quad(out, cell, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]}, c);
      }
    return;
  }

  // A sliced sprite without a border ends up here too, as one stretched quad.
  if (type != Type::Filled) {
    Quad(out, r, uv0, uv1, c);
    return;
  }

  const float f = std::clamp(fillAmount_, 0.0f, 1.0f);
  if (f <= 0) return;
  UVMap m{r, uv0, uv1};
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      float w = r.width * f;
      // Origin 1 fills from the right, other values from the left. At 0.25 from the right, the
      // strip shows the last quarter of the picture.
      Rect part = fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
      Quad(out, part, m.At(part.min()), m.At(part.max()), c);
      return;
    }
    case FillMethod::Vertical: {
      float h = r.height * f;
      Rect part = fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
      Quad(out, part, m.At(part.min()), m.At(part.max()), c);
      return;
    }
    default: break;
  }
  if (f >= 1) {
    Quad(out, r, uv0, uv1, c);
    return;
  }
  // Wraps the origin into 0..3, negative values included: -1 gives 3.
  const int o = ((fillOrigin % 4) + 4) % 4;
  Vector2 centre;
  float rangeStart = 0, range = 360;
  if (fillMethod == FillMethod::Radial90) {
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    // Each start is where the quarter that opens into the rectangle begins, counter-clockwise: at
    // the bottom-right corner it runs from 90 to 180.
    const float starts[4] = {0, -90, 180, 90};
    centre = corners[o];
    rangeStart = starts[o];
    range = 90;
  } else if (fillMethod == FillMethod::Radial180) {
    const Vector2 edges[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
    const float starts[4] = {0, -90, 180, 90};
    centre = edges[o];
    rangeStart = starts[o];
    range = 180;
  } else {
    // Origins 0 to 3 start at the bottom, right, top and left.
    const float starts[4] = {-90, 0, 90, 180};
    centre = r.center();
    rangeStart = starts[o];
    range = 360;
  }
  // Clockwise starts at the far end of the range and turns towards its start.
  if (fillMethod == FillMethod::Radial360) {
    // A full turn has no far end, so both directions start at the same angle.
    RadialFill(out, m, centre, rangeStart, fillClockwise ? -range * f : range * f, c);
  } else if (fillClockwise) {
    // Radial90 at origin 0 with f 0.5 starts at 90 and turns by -45, ending on the diagonal.
    RadialFill(out, m, centre, rangeStart + range, -range * f, c);
  } else {
    RadialFill(out, m, centre, rangeStart, range * f, c);
  }
}

}  // namespace engine
