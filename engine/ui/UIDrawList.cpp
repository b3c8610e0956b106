#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

UIDrawList& Instance() {
  static UIDrawList* list = new UIDrawList();
  return *list;
}

float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

struct Layer {
  int modeRank;  // 0 camera and world canvases, 1 overlay
  int sortingOrder;
  uint32_t found;
};

// World positions of one canvas to screen pixels; the camera's matrices are
// computed once per canvas instead of once per vertex.
struct Projector {
  bool overlay = true;
  bool ortho = false;
  Matrix4x4 worldToClip;
  float width = 0, height = 0;
  explicit Projector(const Canvas* canvas) {
    if (Camera* cam = canvas->eventCamera()) {
      overlay = false;
      ortho = cam->orthographic;
      worldToClip = cam->projectionMatrix() * cam->worldToCameraMatrix();
      width = static_cast<float>(Screen::width());
      height = static_cast<float>(Screen::height());
    }
  }
  Vector2 operator()(Vector3 p) const {
    if (overlay) return {p.x, p.y};
    Vector4 c = worldToClip * Vector4{p.x, p.y, p.z, 1};
    float w = ortho ? 1.0f : c.w;
    if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
    return {(c.x / w * 0.5f + 0.5f) * width, (c.y / w * 0.5f + 0.5f) * height};
  }
};

Rect ScreenBounds(const std::array<Vector2, 4>& q) {
  float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (const Vector2& p : q) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// Moves the item at slot i to slot to[i], for every i; `to` is used up.
void Permute(std::vector<UIDrawItem>& items, std::vector<uint32_t>& to) {
  for (uint32_t i = 0; i < to.size(); ++i)
    while (to[i] != i) {
      const uint32_t j = to[i];
      std::swap(items[i], items[j]);
      std::swap(to[i], to[j]);
    }
}

// A slot past the end of the list lets go of what it points at (textures,
// fonts, materials) but keeps its buffers.
void Release(UIDrawItem& it) {
  it.graphic.reset();
  it.gameObject.reset();
  it.material.reset();
  it.texture.reset();
  it.font.reset();
}

}  // namespace

// Builds the list into its slots. Items are written in visit order (depth
// first, canvas by canvas) and then moved into drawing order when layers
// sort differently. The next rebuild first moves every slot back to its
// visit position, so in a steady screen each item lands in the slot it had
// last time and its vertex and line buffers already have the room.
struct UIDrawListBuilder {
  static UIDrawListBuilder& Get() {
    static UIDrawListBuilder* b = new UIDrawListBuilder();
    return *b;
  }

  UIDrawList* list = nullptr;
  const Projector* project = nullptr;
  std::vector<Layer> layers;
  std::vector<uint32_t> layerOf;  // layer of each item, in visit order
  std::vector<Canvas*> canvases;
  std::vector<uint32_t> layerOrder, rank, start, dest;

  void Build(UIDrawList& l) {
    list = &l;
    l.stale_ = false;
    if (!l.visitOf_.empty()) {
      Permute(l.items_, l.visitOf_);
      l.visitOf_.clear();
    }
    const size_t before = l.count_;
    l.count_ = 0;
    layers.clear();
    layerOf.clear();
    Canvas::ActiveCanvases(canvases);
    for (Canvas* c : canvases) {
      if (!c->isRootCanvas()) continue;
      int modeRank = c->renderMode == RenderMode::ScreenSpaceOverlay || !c->eventCamera() ? 1 : 0;
      layers.push_back({modeRank, c->sortingOrder, static_cast<uint32_t>(layers.size())});
      Projector projector(c);
      project = &projector;
      Visit(c->gameObject(), layers.size() - 1, false, {}, true);
      project = nullptr;
    }
    canvases.clear();
    SortLayers();
    for (size_t i = l.count_; i < before; ++i) Release(l.items_[i]);
    list = nullptr;
  }

  // Layers by (mode, sorting order, order found); items keep their visit
  // order within a layer.
  void SortLayers() {
    const size_t n = list->count_;
    if (layers.size() <= 1 || n == 0) return;
    layerOrder.resize(layers.size());
    std::iota(layerOrder.begin(), layerOrder.end(), 0u);
    std::sort(layerOrder.begin(), layerOrder.end(), [&](uint32_t a, uint32_t b) {
      const Layer &x = layers[a], &y = layers[b];
      if (x.modeRank != y.modeRank) return x.modeRank < y.modeRank;
      if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
      return x.found < y.found;
    });
    rank.resize(layers.size());
    for (uint32_t k = 0; k < layerOrder.size(); ++k) rank[layerOrder[k]] = k;
    // Where each layer's items start in drawing order.
    start.assign(layers.size(), 0);
    for (size_t v = 0; v < n; ++v) ++start[rank[layerOf[v]]];
    uint32_t at = 0;
    for (uint32_t& s : start) {
      const uint32_t count = s;
      s = at;
      at += count;
    }
    dest.resize(n);
    bool inOrder = true;
    for (uint32_t v = 0; v < n; ++v) {
      dest[v] = start[rank[layerOf[v]]]++;
      inOrder = inOrder && dest[v] == v;
    }
    if (inOrder) return;
    list->visitOf_.resize(n);
    for (uint32_t v = 0; v < n; ++v) list->visitOf_[dest[v]] = v;
    Permute(list->items_, dest);
  }

  std::array<Vector2, 4> ScreenQuad(const RectTransform* rt) const {
    auto corners = rt->GetWorldCorners();
    const Projector& p = *project;
    return {p(corners[0]), p(corners[1]), p(corners[2]), p(corners[3])};
  }

  UIDrawItem& NextSlot(size_t layer) {
    auto& items = list->items_;
    if (list->count_ == items.size()) items.emplace_back();
    layerOf.push_back(static_cast<uint32_t>(layer));
    return items[list->count_++];
  }

  // Fills the next slot; every field is written, so nothing of the slot's
  // previous item is left but the buffers' capacity.
  void Emit(Graphic* g, size_t layer, bool clipped, const Rect& clip) {
    auto* rt = g->rectTransform();
    if (!rt) return;
    UIDrawItem& item = NextSlot(layer);
    item.graphic = g;
    item.gameObject = g->gameObject();
    item.layerSortingOrder = layers[layer].sortingOrder;
    item.raycastTarget = g->raycastTarget;
    item.quad = ScreenQuad(rt);
    item.clipped = clipped;
    item.clipRect = clip;
    item.material = g->materialForRendering();
    const Matrix4x4& m = rt->localToWorldMatrix();
    const Projector& proj = *project;
    auto toScreen = [&](Vector2 p) { return proj(m.MultiplyPoint3x4({p.x, p.y, 0})); };
    if (auto* text = dynamic_cast<Text*>(g)) {
      item.kind = UIDrawItem::Kind::Text;
      item.texture.reset();
      item.vertices.clear();
      const TextLayout& l = text->layout();
      item.font = text->font;
      item.fontSize = l.fontSize;
      item.color = text->drawColor();
      item.lines = l.lines;  // assigns into the slot's lines and strings, reusing their room
      item.origin = toScreen({0, 0});
      item.axisX = toScreen({1, 0}) - item.origin;
      item.axisY = toScreen({0, 1}) - item.origin;
      item.screenScale = item.axisY.magnitude();
    } else {
      item.kind = UIDrawItem::Kind::Mesh;
      auto* img = dynamic_cast<Image*>(g);
      if (img && img->sprite) item.texture = img->sprite->texture;
      else item.texture.reset();
      item.vertices.clear();
      g->PopulateMesh(item.vertices);
      for (UIVertex& v : item.vertices) v.position = toScreen(v.position);
      item.font.reset();
      item.fontSize = 0;
      item.screenScale = 1;
      item.color = {};
      item.lines.clear();
      item.origin = {};
      item.axisX = {1, 0};
      item.axisY = {0, 1};
    }
  }

  void Visit(GameObject* go, size_t layer, bool clipped, Rect clip, bool isLayerRoot) {
    if (!go->activeInHierarchy()) return;
    if (!isLayerRoot) {
      if (Canvas* c = go->GetComponent<Canvas>()) {
        if (!c->enabled()) return;  // a switched-off canvas hides its widgets
        if (c->overrideSorting) {
          layers.push_back({layers[layer].modeRank, c->sortingOrder, static_cast<uint32_t>(layers.size())});
          layer = layers.size() - 1;
        }
      }
    }
    if (RectMask2D* mask = go->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled()) {
      if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
        Rect r = ScreenBounds(ScreenQuad(rt));
        clip = clipped ? Rect::Intersect(clip, r) : r;
        clipped = true;
      }
    }
    for (Component* c : go->liveComponents())
      if (auto* g = dynamic_cast<Graphic*>(c); g && g->enabled()) Emit(g, layer, clipped, clip);
    // Building the list changes nothing in the hierarchy, so its lists are walked as they are.
    const auto& children = go->transform()->children();
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i]->alive()) Visit(children[i]->gameObject(), layer, clipped, clip, false);
  }
};

bool UIDrawItem::Contains(Vector2 p) const {
  if (clipped && !clipRect.Contains(p)) return false;
  // Inside the (convex) quad when on the same side of all four edges.
  float s0 = Cross(quad[0], quad[1], p), s1 = Cross(quad[1], quad[2], p), s2 = Cross(quad[2], quad[3], p),
        s3 = Cross(quad[3], quad[0], p);
  bool neg = s0 < 0 || s1 < 0 || s2 < 0 || s3 < 0;
  bool pos = s0 > 0 || s1 > 0 || s2 > 0 || s3 > 0;
  if (neg && pos) return false;
  // A degenerate (zero-area) quad contains nothing.
  return neg || pos;
}

bool UIDrawItem::Hit(Vector2 p) const { return raycastTarget && gameObject && graphic && Contains(p); }

const UIDrawList& UIDrawList::Current() {
  UIDrawList& l = Instance();
  if (l.stale_) UIDrawListBuilder::Get().Build(l);
  return l;
}

void UIDrawList::MarkStale() { Instance().stale_ = true; }

void UIDrawList::Rebuild() { UIDrawListBuilder::Get().Build(Instance()); }

void UIDrawList::Clear() {
  UIDrawList& l = Instance();
  l.items_.clear();
  l.count_ = 0;
  l.visitOf_.clear();
  l.stale_ = false;
}

void UIDrawList::HitsAt(Vector2 p, std::vector<const UIDrawItem*>& out) const {
  out.clear();
  for (size_t i = count_; i-- > 0;)
    if (items_[i].Hit(p)) out.push_back(&items_[i]);
}

std::vector<const UIDrawItem*> UIDrawList::HitsAt(Vector2 p) const {
  std::vector<const UIDrawItem*> out;
  HitsAt(p, out);
  return out;
}

}  // namespace engine
