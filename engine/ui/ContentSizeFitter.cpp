/*
 * Sets the rectangle to the minimum or preferred size that LayoutUtility reports, one axis at a
 * time.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(ContentSizeFitter)

void ContentSizeFitter::SetLayout() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  // The width is set before the height is measured, so a height that depends on the width sees the
  // new one.
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    float now = axis == 0 ? rt->width() : rt->height();
    if (now != size)
      rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
  }
}

}  // namespace engine
