#pragma once
// The transform of a widget: a rectangle placed relative to its parent's
// rectangle by anchors, a pivot, an anchored position and a size delta.
//
//   size      = (anchorMax - anchorMin) * parentSize + sizeDelta
//   position  = the pivot's place, anchoredPosition away from the anchor
//               reference point lerp(anchorMinCorner, anchorMaxCorner, pivot)
//
// The anchored position is what the widget keeps: the local position (x, y)
// follows from it and from the parent's rectangle, and is updated whenever
// either changes. Setting the local or world position directly moves the
// anchored position with it. Local z is kept as it is.

#include <array>

#include "engine/math/Rect.h"
#include "engine/object/Transform.h"

namespace engine {

class RectTransform : public Transform {
  TOLVAN_COMPONENT(RectTransform, Transform)
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  RectTransform() = default;

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 pivot() const { return pivot_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition_.y}); }
  void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition_.x, y}); }
  void SetSizeDelta(Vector2 v);
  void SetPivot(Vector2 v);

  // The rectangle in this transform's own local space (the pivot is at 0, 0).
  Rect rect() const { return rect_; }
  Vector2 size() const { return rect_.size(); }
  float width() const { return rect_.width; }
  float height() const { return rect_.height; }
  // Makes the rectangle this size along one axis, whatever the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Both axes at once.
  void SetSize(Vector2 size);
  // Anchors the rectangle to one edge of the parent, inset from it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  std::array<Vector3, 4> GetLocalCorners() const;

  // The parent's rectangle in the parent's local space; empty for a root.
  Rect parentRect() const;

  static auto tolvan_fields() {
    return std::tuple_cat(
        Transform::tolvan_fields(),
        std::make_tuple(Field<RectTransform, Vector2>{"anchorMin", &RectTransform::anchorMin_},
                        Field<RectTransform, Vector2>{"anchorMax", &RectTransform::anchorMax_},
                        Field<RectTransform, Vector2>{"anchoredPosition", &RectTransform::anchoredPosition_},
                        Field<RectTransform, Vector2>{"sizeDelta", &RectTransform::sizeDelta_},
                        Field<RectTransform, Vector2>{"pivot", &RectTransform::pivot_}));
  }
  void OnFieldsLoaded() override;

 protected:
  void OnTransformChanged() override;
  void OnParentChanged(bool worldPositionStays) override;

 private:
  // Recomputes the rectangle and the local position from the anchored
  // position; children follow when the rectangle changed.
  void Apply(bool force = false);
  Vector2 AnchorReference(const Rect& parent) const;
  void SetLocalXY(Vector2 xy);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  Rect rect_{-50, -50, 100, 100};
  bool applying_ = false;
};

}  // namespace engine
