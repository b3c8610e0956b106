/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a local position.
 * The setters change those inputs and call Apply, which recomputes both results and goes on to the
 * child rectangles when its own has changed. Moves made directly on the transform go the other way
 * through OnTransformChanged, and applying_ keeps the two directions from feeding each other.
 */
#include "engine/ui/RectTransform.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(RectTransform)

Rect RectTransform::parentRect() const {
  Transform* p = parent();
  if (!p) return {};
  if (auto* rt = dynamic_cast<RectTransform*>(p)) return rt->rect();
  return {};
}

Vector2 RectTransform::AnchorReference(const Rect& p) const {
  float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
  float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
  return {p.x + ax * p.width, p.y + ay * p.height};
}

void RectTransform::SetLocalXY(Vector2 xy) {
  Vector3 lp = localPosition();
  if (lp.x == xy.x && lp.y == xy.y) return;
  applying_ = true;
  SetLocalPosition({xy.x, xy.y, lp.z});
  applying_ = false;
}

void RectTransform::Apply(bool force) {
  Rect p = parentRect();
  // A parent 400 wide, anchors 0 to 1 and a size delta of -20 give width 380, and with pivot 0.5
  // the rectangle starts at -190.
  Vector2 size{(anchorMax_.x - anchorMin_.x) * p.width + sizeDelta_.x,
               (anchorMax_.y - anchorMin_.y) * p.height + sizeDelta_.y};
  Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  SetLocalXY(AnchorReference(p) + anchoredPosition_);
  // Children depend on this rectangle in local space, not on where it stands, so a plain move
  // stops here.
  if (r == rect_ && !force) return;
  rect_ = r;
  for (Transform* c : children())
    if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->Apply();
}

void RectTransform::OnTransformChanged() {
  if (applying_) return;
  // Someone moved the local (or world) position: the anchored position follows.
  Vector3 lp = localPosition();
  anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference(parentRect());
}

void RectTransform::OnParentChanged(bool worldPositionStays) {
  if (worldPositionStays) {
    // The world placement was kept: keep the size, derive the rest.
    Vector2 keep = rect_.size();
    Rect p = parentRect();
    sizeDelta_ = {keep.x - (anchorMax_.x - anchorMin_.x) * p.width, keep.y - (anchorMax_.y - anchorMin_.y) * p.height};
    // Must run before Apply, which would otherwise place the widget from the old anchored position
    // and lose the kept placement.
    OnTransformChanged();
    Apply();
  } else {
    Apply();
  }
}

void RectTransform::OnFieldsLoaded() {
  // Keeps position changes reported during the base load from overwriting the loaded anchored
  // position.
  applying_ = true;
  Transform::OnFieldsLoaded();
  applying_ = false;
  // Forced, because a loaded rectangle equal to the default one would otherwise not reach the
  // children.
  Apply(true);
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  Apply();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  Apply();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  Apply();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Apply();
}
void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect p = parentRect();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * p.width;
  else
    sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * p.height;
  Apply();
}

void RectTransform::SetSize(Vector2 size) {
  Rect p = parentRect();
  sizeDelta_ = {size.x - (anchorMax_.x - anchorMin_.x) * p.width, size.y - (anchorMax_.y - anchorMin_.y) * p.height};
  Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  bool fromMax = edge == Edge::Right || edge == Edge::Top;
  float anchor = fromMax ? 1.0f : 0.0f;
  if (horizontal) {
    anchorMin_.x = anchorMax_.x = anchor;
    sizeDelta_.x = size;
    anchoredPosition_.x = fromMax ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = anchor;
    sizeDelta_.y = size;
    // With the top edge, inset 10, size 40 and pivot 0.5 this is -10 - 20 = -30, so the rectangle
    // spans 10 to 50 below the parent's top.
    anchoredPosition_.y = fromMax ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Apply();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  return {Vector3{rect_.x, rect_.y, 0}, Vector3{rect_.x, rect_.yMax(), 0}, Vector3{rect_.xMax(), rect_.yMax(), 0},
          Vector3{rect_.xMax(), rect_.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto c = GetLocalCorners();
  const Matrix4x4& m = localToWorldMatrix();
  // Corners are moved one by one, so rotation is kept and the result need not be axis-aligned.
  for (auto& v : c) v = m.MultiplyPoint3x4(v);
  return c;
}

}  // namespace engine
