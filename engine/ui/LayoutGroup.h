#pragma once
// Layout groups place their active children; the UI step and the render
// step lay out every canvas (LayoutRebuilder.h). Children are placed from
// the group's top-left corner: padding first, then the children, and the
// block is aligned inside the group by childAlignment. A child with a
// LayoutElement whose ignoreLayout is set keeps its own place.

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  TOLVAN_RECORD(RectOffset, left, right, top, bottom)
};

class LayoutGroup : public Behaviour {
  TOLVAN_COMPONENT(LayoutGroup, Behaviour)
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  TOLVAN_FIELDS(padding, childAlignment)

  // Places the children in the group's current rectangle.
  virtual void SetLayout() {}
  // The size the children need along an axis (0 horizontal, 1 vertical), padding included.
  virtual float PreferredSize(int /*axis*/) const { return 0; }

  RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
  // Active children that take part in the layout, in sibling order.
  std::vector<RectTransform*> rectChildren() const;

 protected:
  // The same, in a buffer the group keeps between layouts, so laying out
  // every frame does not allocate; valid until the next call on this group.
  const std::vector<RectTransform*>& RectChildren() const;
  // Where a block of requiredSpace starts along an axis (from the left or top edge).
  float GetStartOffset(int axis, float requiredSpace) const;
  // Places a child along an axis: pos from the left (axis 0) or top (axis 1) edge.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

 private:
  void CollectRectChildren(std::vector<RectTransform*>& out) const;
  mutable std::vector<RectTransform*> rectChildren_;
};

// Min, preferred and flexible sizes of a layout child; a LayoutElement
// overrides what its graphics or nested groups give.
class LayoutElement : public Behaviour {
  TOLVAN_COMPONENT(LayoutElement, Behaviour)
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  TOLVAN_FIELDS(ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight)
};

class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform* rt, int axis);
  static float GetPreferredSize(const RectTransform* rt, int axis);
  static float GetFlexibleSize(const RectTransform* rt, int axis);
};

}  // namespace engine
