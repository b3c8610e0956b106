#pragma once
// A scroll view: dragging moves `content` inside `viewport` (this object's
// rectangle when empty), horizontally and/or vertically.
//   Unrestricted  the content goes wherever it is dragged
//   Elastic       it can be pulled past the edges and springs back
//   Clamped       it never leaves the viewport's edges
// With inertia the content keeps moving after release, slowing down by
// decelerationRate per second. Motion uses unscaled time.

#include "engine/object/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  TOLVAN_COMPONENT(ScrollRect, Behaviour)
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  TOLVAN_FIELDS(content, viewport, horizontal, vertical, movementType, elasticity, inertia, decelerationRate)

  // Called with the normalised position whenever the content moves.
  UIEvent<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }
  // 0 at the left/bottom end, 1 at the right/top end.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 p);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* viewRect() const;
  bool LocalCursor(const PointerEventData& e, Vector2& out) const;
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);

  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointerStartLocal_{};
  Vector2 contentStartPosition_{};
  Vector2 prevPosition_{};
  bool hasPrev_ = false;
  Rect viewBounds_{};
  Rect contentBounds_{};
};

}  // namespace engine
