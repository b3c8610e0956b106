#pragma once
// Children in a row (HorizontalLayoutGroup) or a column (VerticalLayoutGroup)
// with `spacing` between them. Without childControlWidth/Height children
// keep their own sizes; with it they get their preferred size (and share
// free space when childForceExpand is set). childForceExpand alone spreads
// the children over the free space without resizing them.

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  TOLVAN_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
 public:
  float spacing = 0;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool reverseArrangement = false;
  TOLVAN_FIELDS(spacing, childForceExpandWidth, childForceExpandHeight, childControlWidth, childControlHeight,
                reverseArrangement)

  void SetLayout() override;
  float PreferredSize(int axis) const override;

 protected:
  virtual bool isVertical() const { return false; }

 private:
  void SetChildrenAlongAxis(int axis);
  float PreferredSizeOf(const std::vector<RectTransform*>& children, int axis) const;
  void ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min, float& pref,
                  float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  TOLVAN_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  TOLVAN_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 protected:
  bool isVertical() const override { return true; }
};

}  // namespace engine
