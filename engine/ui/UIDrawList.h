#pragma once
// What the canvases draw, in drawing order, in screen pixels.
// The window backend draws the items front to back exactly as listed; the
// event system hits the topmost raycast target by walking the same list
// backwards, so what is drawn on top is what the pointer hits.
//
// Order: canvas layers by (overlay canvases last, sortingOrder, order found);
// within a layer, depth first in sibling order (a parent before its
// children, earlier siblings first). A nested canvas draws inside its
// parent's layer unless it overrides the sorting.
//
// The list is built on demand: the UI and render steps only mark it out of
// date, and Current() rebuilds it when somebody asks (the window before
// drawing, a hit test on a press). A headless run, where nothing draws,
// builds it only on the frames that hit-test. A rebuild reuses the items and
// their vertex and line buffers of the previous one, so rebuilding an
// unchanged screen does not allocate.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

class Canvas;

struct UIDrawItem {
  enum class Kind { Mesh, Text };
  Kind kind = Kind::Mesh;
  Ref<Graphic> graphic;
  Ref<GameObject> gameObject;
  int layerSortingOrder = 0;
  bool raycastTarget = false;
  // The graphic's rectangle on screen: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> quad{};
  // Drawing is clipped to clipRect (screen pixels) when clipped is true.
  bool clipped = false;
  Rect clipRect{};
  std::shared_ptr<UIMaterial> material;

  // Mesh: triangles in screen pixels, textured with `texture` (white when null).
  TexturePtr texture;
  std::vector<UIVertex> vertices;

  // Text: lines in the label's local space; screen = origin + axisX * x + axisY * y.
  std::shared_ptr<Font> font;
  int fontSize = 0;
  float screenScale = 1;  // screen pixels per local unit (draw glyphs at fontSize * screenScale)
  Color color{};
  std::vector<TextLine> lines;
  Vector2 origin{}, axisX{1, 0}, axisY{0, 1};

  bool Contains(Vector2 screenPoint) const;
  // A raycast target whose widget is still there, containing the point.
  bool Hit(Vector2 screenPoint) const;
};

class UIDrawList {
 public:
  // The list for the canvases as they are now: rebuilt here first when it
  // was marked out of date since it was last built.
  static const UIDrawList& Current();
  // Marks the list out of date (the UI and render steps, UISystem::Refresh).
  static void MarkStale();
  // Rebuilds the current list from the active canvases now.
  static void Rebuild();
  // Empties the list (until it is next marked out of date).
  static void Clear();

  std::span<const UIDrawItem> items() const { return {items_.data(), count_}; }
  // Raycast targets under a screen point, topmost first. The first form
  // fills `out` (cleared first), so a caller can keep one buffer.
  void HitsAt(Vector2 screenPoint, std::vector<const UIDrawItem*>& out) const;
  std::vector<const UIDrawItem*> HitsAt(Vector2 screenPoint) const;

 private:
  friend struct UIDrawListBuilder;
  // Slots [0, count_) are the list; the ones after it keep their buffers
  // for a later, longer list.
  std::vector<UIDrawItem> items_;
  size_t count_ = 0;
  bool stale_ = false;
  // Where each item of the latest rebuild was visited (slot i of the list
  // came from visit position visitOf_[i]); empty when the two orders agree.
  std::vector<uint32_t> visitOf_;
};

}  // namespace engine
