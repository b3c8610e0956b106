#pragma once
// What the canvases draw this frame, in drawing order, in screen pixels.
// The window backend draws the items front to back exactly as listed; the
// event system hits the topmost raycast target by walking the same list
// backwards, so what is drawn on top is what the pointer hits.
//
// Order: canvas layers by (overlay canvases last, sortingOrder, order found);
// within a layer, depth first in sibling order (a parent before its
// children, earlier siblings first). A nested canvas draws inside its
// parent's layer unless it overrides the sorting.

#include <array>
#include <memory>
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
};

class UIDrawList {
 public:
  // The list built at the latest UI or render step.
  static const UIDrawList& Current();
  // Rebuilds the current list from the active canvases.
  static void Rebuild();
  static void Clear();

  const std::vector<UIDrawItem>& items() const { return items_; }
  // Raycast targets under a screen point, topmost first.
  std::vector<const UIDrawItem*> HitsAt(Vector2 screenPoint) const;

 private:
  std::vector<UIDrawItem> items_;
};

}  // namespace engine
