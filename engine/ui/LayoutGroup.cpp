/*
 * Gives layout groups their shared tools: gathering the children to place, finding where a block
 * starts and setting a child along one axis. LayoutUtility answers how much space a child asks
 * for, from its LayoutElement, or else from its graphics and nested group, whose PreferredSize is
 * asked in turn.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(LayoutElement)

void LayoutGroup::CollectRectChildren(std::vector<RectTransform*>& out) const {
  out.clear();
  for (Transform* t : transform()->children()) {
    if (!t->alive() || !t->gameObject()->activeSelf()) continue;
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (!rt) continue;
    if (auto* le = t->gameObject()->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
    out.push_back(rt);
  }
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  CollectRectChildren(out);
  return out;
}

const std::vector<RectTransform*>& LayoutGroup::RectChildren() const {
  CollectRectChildren(rectChildren_);
  return rectChildren_;
}

// The alignment takes 0, 0.5 or 1 of the free space. With width 200, padding 10 on both sides,
// requiredSpace 100 and alignment value 4, the start is 10 + (180 - 100) * 0.5 = 50. A block
// larger than the room makes the free space negative, so a centred one overflows both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpace) const {
  RectTransform* rt = rectTransform();
  float size = rt ? (axis == 0 ? rt->width() : rt->height()) : 0;
  float available = size - (axis == 0 ? padding.horizontal() : padding.vertical());
  int a = static_cast<int>(childAlignment);
  float alignment = axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + (available - requiredSpace) * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (axis == 0)
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, pos, size);
  else
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  // The size is read from the current rectangle, so a stretched child becomes fixed at the size it
  // has now.
  SetChildAlongAxis(child, axis, pos, axis == 0 ? child->width() : child->height());
}

namespace {
// The largest wish wins: a graphic of 64 and a nested group of 120 give 120.
template <class F>
float FromSources(const RectTransform* rt, int axis, F pick) {
  float v = 0;
  for (Component* c : rt->gameObject()->liveComponents())
    if (auto* g = dynamic_cast<Graphic*>(c); g && g->enabled()) v = std::max(v, pick(g));
  if (auto* group = rt->gameObject()->GetComponent<LayoutGroup>(); group && group->enabled())
    v = std::max(v, group->PreferredSize(axis));
  return v;
}
LayoutElement* ElementOf(const RectTransform* rt) {
  auto* le = rt->gameObject()->GetComponent<LayoutElement>();
  return le && le->enabled() ? le : nullptr;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
  if (LayoutElement* le = ElementOf(rt)) {
    float v = axis == 0 ? le->minWidth : le->minHeight;
    if (v >= 0) return v;
  }
  return 0;
}

// A preferred value of 0 or more replaces what graphics and groups give, while -1 leaves it to
// them. The minimum still applies, so minWidth 80 with preferredWidth 50 gives 80.
float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
  float min = GetMinSize(rt, axis);
  if (LayoutElement* le = ElementOf(rt)) {
    float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (v >= 0) return std::max(min, v);
  }
  float v = FromSources(rt, axis, [axis](Graphic* g) { return axis == 0 ? g->preferredWidth() : g->preferredHeight(); });
  return std::max(min, v);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
  if (LayoutElement* le = ElementOf(rt)) {
    float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

}  // namespace engine
