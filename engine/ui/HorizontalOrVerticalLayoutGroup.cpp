/*
 * Lays children out in a row or a column, one axis at a time. ChildSizes gives a child's minimum,
 * preferred and flexible size. Across the row SetChildrenAlongAxis fits each child on its own;
 * along it, one pass adds up the flexible shares and a second places the children with the free
 * space divided among them.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(HorizontalLayoutGroup)
TOLVAN_REGISTER_COMPONENT(VerticalLayoutGroup)

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool control, bool expand,
                                                 float& min, float& pref, float& flex) const {
  // A child that is not controlled counts at its current size, with no flexible share of its own.
  if (!control) {
    min = pref = axis == 0 ? child->width() : child->height();
    flex = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    pref = std::max(min, LayoutUtility::GetPreferredSize(child, axis));
    flex = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives a share of at least 1, which widens the child's slot even when its size
  // is left alone.
  if (expand) flex = std::max(flex, 1.0f);
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const { return PreferredSizeOf(RectChildren(), axis); }

float HorizontalOrVerticalLayoutGroup::PreferredSizeOf(const std::vector<RectTransform*>& children, int axis) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  // True for the axis the children run along, where sizes add up; across it the largest one
  // counts.
  bool main = (axis == 1) == isVertical();
  float total = 0;
  for (RectTransform* c : children) {
    float min, pref, flex;
    ChildSizes(c, axis, control, false, min, pref, flex);
    total = main ? total + pref : std::max(total, pref);
  }
  if (main && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return total + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const float size = axis == 0 ? rt->width() : rt->height();
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const int a = static_cast<int>(childAlignment);
  // The alignment is read as a cell of a 3 by 3 grid: 5 gives 2 * 0.5 = 1 in x and 1 * 0.5 = 0.5
  // in y.
  const float alignment = axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  // The group's buffer (nothing below lists this group's children again);
  // reverseArrangement walks it from the end.
  const std::vector<RectTransform*>& list = RectChildren();
  const size_t n = list.size();
  auto child = [&](size_t i) { return list[reverseArrangement ? n - 1 - i : i]; };

  if ((axis == 1) != isVertical()) {
    // Across the row: each child aligned in the inner height (or width).
    const float inner = size - pad;
    for (size_t i = 0; i < n; ++i) {
      RectTransform* c = child(i);
      float min, pref, flex;
      ChildSizes(c, axis, control, expand, min, pref, flex);
      // With inner 80, min 20 and pref 50 this is 50, or 80 when the child is flexible. It does
      // not go below min, even in a smaller group.
      float required = std::clamp(inner, min, std::max(min, flex > 0 ? size : pref));
      float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(c, axis, start, required);
      } else {
        float own = axis == 0 ? c->width() : c->height();
        SetChildAlongAxis(c, axis, start + (required - own) * alignment);
      }
    }
    return;
  }

  // Along the row: one after the other.
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float totalFlex = 0;
  for (size_t i = 0; i < n; ++i) {
    RectTransform* c = child(i);
    float min, pref, flex;
    ChildSizes(c, axis, control, expand, min, pref, flex);
    totalFlex += flex;
  }
  // This total includes padding and spacing, so surplus is truly free space.
  const float totalPref = PreferredSizeOf(list, axis);
  const float surplus = size - totalPref;
  float perFlex = 0;
  if (surplus > 0) {
    // With no child to take the surplus, the whole block is aligned instead. Otherwise it is
    // shared: size 300 and two children of 50 with flex 1 and no spacing leave 200, so each slot
    // grows by 100.
    if (totalFlex == 0)
      pos = GetStartOffset(axis, totalPref - pad);
    else
      perFlex = surplus / totalFlex;
  }
  for (size_t i = 0; i < n; ++i) {
    RectTransform* c = child(i);
    float min, pref, flex;
    ChildSizes(c, axis, control, expand, min, pref, flex);
    // Without surplus perFlex is 0: children keep their preferred sizes and may run past the
    // group's end.
    float childSize = pref + flex * perFlex;
    if (control) {
      SetChildAlongAxis(c, axis, pos, childSize);
    } else {
      float own = axis == 0 ? c->width() : c->height();
      // A child of 30 in a slot of 50 at alignment 0.5 moves in by 10.
      SetChildAlongAxis(c, axis, pos + (childSize - own) * alignment);
    }
    pos += childSize + spacing;
  }
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  // Width goes first, so a height that depends on width is asked for after the new width is set.
  SetChildrenAlongAxis(0);
  SetChildrenAlongAxis(1);
}

}  // namespace engine
