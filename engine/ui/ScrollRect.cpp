/*
 * Moves a content rectangle inside a view from drags, leftover velocity and an edge spring.
 * UpdateBounds measures both rectangles in the view's space, CalculateOffset tells from them how
 * far shifted content must come back to cover the view, and SetContentAnchoredPosition writes the
 * result and notifies listeners. A drag works from the positions stored at its start, while
 * LateUpdate samples the velocity that carries the content on after release. The bounds are
 * cached, so they must be refreshed before CalculateOffset is used.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(ScrollRect)

namespace {

// Damps a pull past the edge so that it approaches viewSize but never reaches it, keeping the sign
// of the pull. With a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target (the familiar smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step went past the target. The output is snapped to it and the velocity becomes
  // 0, so the spring does not swing to the other side.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = dt > 0 ? (output - originalTo) / dt : 0;
  }
  return output;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

bool ScrollRect::LocalCursor(const PointerEventData& e, Vector2& out) const {
  RectTransform* view = viewRect();
  if (!view) return false;
  // Without a canvas the camera is null, and the pointer position is then used as a world
  // position.
  Canvas* c = Canvas::Of(gameObject());
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, c ? c->eventCamera() : nullptr, out);
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view || !c) return;
  viewBounds_ = view->rect();
  // The content's corners in the viewport's space.
  auto corners = c->GetWorldCorners();
  // Inverted extremes, so the first corner replaces all four. Taking the corners through world
  // space makes the content's scale and rotation count.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vector3 w : corners) {
    Vector3 p = view->InverseTransformPoint(w);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  Rect b = Rect::MinMax(x0, y0, x1, y1);
  // Content smaller than the view counts as view-sized, grown around its pivot.
  Vector2 pivot = c->pivot();
  float ex = viewBounds_.width - b.width, ey = viewBounds_.height - b.height;
  // With a view 100 wide, content 60 wide and pivot 0.5, the left edge moves out by 20 and the
  // width becomes 100. CalculateOffset can then rely on the content being at least view-sized, so
  // at most one edge per axis lies inside the view.
  if (ex > 0) {
    b.x -= ex * pivot.x;
    b.width = viewBounds_.width;
  }
  if (ey > 0) {
    b.y -= ey * pivot.y;
    b.height = viewBounds_.height;
  }
  contentBounds_ = b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  float minX = contentBounds_.x, maxX = contentBounds_.xMax(), minY = contentBounds_.y, maxY = contentBounds_.yMax();
  if (horizontal) {
    minX += delta.x;
    maxX += delta.x;
    // With the view at 0..100 and content at 0..300, a delta of 20 puts the left edge at 20 and
    // gives an offset of -20.
    if (minX > viewBounds_.x) offset.x = viewBounds_.x - minX;
    else if (maxX < viewBounds_.xMax()) offset.x = viewBounds_.xMax() - maxX;
  }
  if (vertical) {
    minY += delta.y;
    maxY += delta.y;
    if (maxY < viewBounds_.yMax()) offset.y = viewBounds_.yMax() - maxY;
    else if (minY > viewBounds_.y) offset.y = viewBounds_.y - minY;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  // A locked axis keeps its present coordinate, whatever the caller computed for it.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    c->SetAnchoredPosition(p);
    // The cached bounds must follow the move before anyone measures from them again.
    UpdateBounds();
    onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != 0) return;
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != 0 || !content) return;
  UpdateBounds();
  // Measured from the press, so the content stays under the finger (the
  // drag threshold is not lost).
  PointerEventData start = e;
  start.position = e.pressPosition;
  // If the press cannot be projected onto the view, dragging_ stays false and OnDrag ignores the
  // rest of the gesture.
  if (!LocalCursor(start, pointerStartLocal_)) return;
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != 0 || !content) return;
  Vector2 local;
  if (!LocalCursor(e, local)) return;
  UpdateBounds();
  // Computed from the start of the drag rather than the last event, so rounding and edge
  // corrections do not add up.
  Vector2 pos = contentStartPosition_ + (local - pointerStartLocal_);
  // The bounds describe the content where it is now, so the delta is the wanted position minus the
  // current one.
  Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
  pos += offset;
  // The offset has already put pos back at the edge; subtracting the damped offset lets it out
  // again by less. A pull 100 past the edge of a 100-wide view ends about 35.5 past it.
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) pos.x = pos.x - RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0) pos.y = pos.y - RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != 0) return;
  dragging_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Otherwise the first drag frame after re-enabling could take a velocity from a stale position.
  hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  // The velocity sampling below divides by dt.
  if (dt <= 0) return;
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 pos = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& p = axis == 0 ? pos.x : pos.y;
      float& v = axis == 0 ? velocity_.x : velocity_.y;
      float o = axis == 0 ? offset.x : offset.y;
      // Outside the edges the spring takes over the same velocity the glide used, so the change
      // from one to the other is smooth.
      if (movementType == MovementType::Elastic && o != 0) {
        p = SmoothDamp(p, p + o, v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // Scaling by a power of dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 is about 367 after half a second and 135 after a full one.
        v *= std::pow(decelerationRate, dt);
        // Exponential decay never reaches 0 by itself, so slow motion is cut off here.
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vector2 off = CalculateOffset(pos - c->anchoredPosition());
      pos += off;
    }
    SetContentAnchoredPosition(pos);
  }
  if (dragging_ && inertia && hasPrev_) {
    Vector2 nv = (c->anchoredPosition() - prevPosition_) / dt;
    // Blends in part of the new sample, 20% at a dt of 0.02, so one jerky frame does not decide
    // the release speed.
    velocity_ = Vector2::Lerp(velocity_, nv, dt * 10);
  }
  prevPosition_ = c->anchoredPosition();
  hasPrev_ = true;
}

Vector2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  auto axis = [&](float cMin, float cSize, float vMin, float vSize) {
    // Content that fits has no scroll range, and the division below would be by zero.
    if (cSize <= vSize) return cMin > vMin ? 1.0f : 0.0f;
    // With the view at 0..100 and content at -50..250, this is 50 / 200 = 0.25.
    return (vMin - cMin) / (cSize - vSize);
  };
  return {axis(contentBounds_.x, contentBounds_.width, viewBounds_.x, viewBounds_.width),
          axis(contentBounds_.y, contentBounds_.height, viewBounds_.y, viewBounds_.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  Vector2 pos = c->anchoredPosition();
  float hidden = contentBounds_.width - viewBounds_.width;
  // The inverse of normalizedPosition: for n = 0.25 and 200 hidden, the left edge belongs 50
  // before the view's, and the content moves by the difference from where it is. An axis with
  // nothing hidden stays put.
  if (hidden > 0) pos.x += (viewBounds_.x - n.x * hidden) - contentBounds_.x;
  hidden = contentBounds_.height - viewBounds_.height;
  if (hidden > 0) pos.y += (viewBounds_.y - n.y * hidden) - contentBounds_.y;
  SetContentAnchoredPosition(pos);
}

}  // namespace engine
