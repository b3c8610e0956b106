#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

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
  size_t found;
  std::vector<UIDrawItem> items;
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

struct Builder {
  std::vector<Layer> layers;
  const Projector* project = nullptr;

  static Rect ScreenBounds(const std::array<Vector2, 4>& q) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const Vector2& p : q) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
  }

  std::array<Vector2, 4> ScreenQuad(const RectTransform* rt) const {
    auto corners = rt->GetWorldCorners();
    const Projector& p = *project;
    return {p(corners[0]), p(corners[1]), p(corners[2]), p(corners[3])};
  }

  void Emit(Graphic* g, size_t layer, bool clipped, const Rect& clip) {
    auto* rt = g->rectTransform();
    if (!rt) return;
    UIDrawItem item;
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
      const TextLayout& l = text->layout();
      item.font = text->font;
      item.fontSize = l.fontSize;
      item.color = text->drawColor();
      item.lines = l.lines;
      item.origin = toScreen({0, 0});
      item.axisX = toScreen({1, 0}) - item.origin;
      item.axisY = toScreen({0, 1}) - item.origin;
      item.screenScale = item.axisY.magnitude();
    } else {
      item.kind = UIDrawItem::Kind::Mesh;
      if (auto* img = dynamic_cast<Image*>(g); img && img->sprite) item.texture = img->sprite->texture;
      g->PopulateMesh(item.vertices);
      for (UIVertex& v : item.vertices) v.position = toScreen(v.position);
    }
    layers[layer].items.push_back(std::move(item));
  }

  void Visit(GameObject* go, size_t layer, bool clipped, Rect clip, bool isLayerRoot) {
    if (!go->activeInHierarchy()) return;
    if (!isLayerRoot) {
      if (Canvas* c = go->GetComponent<Canvas>()) {
        if (!c->enabled()) return;  // a switched-off canvas hides its widgets
        if (c->overrideSorting) {
          layers.push_back({layers[layer].modeRank, c->sortingOrder, layers.size(), {}});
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
    for (const auto& c : go->components())
      if (c->alive())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) Emit(g, layer, clipped, clip);
    // Building the list changes nothing in the hierarchy, so its lists are walked as they are.
    const auto& children = go->transform()->children();
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i]->alive()) Visit(children[i]->gameObject(), layer, clipped, clip, false);
  }
};

}  // namespace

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

const UIDrawList& UIDrawList::Current() { return Instance(); }

void UIDrawList::Clear() { Instance().items_.clear(); }

void UIDrawList::Rebuild() {
  Builder b;
  for (Canvas* c : Canvas::ActiveCanvases()) {
    if (!c->isRootCanvas()) continue;
    int rank = c->renderMode == RenderMode::ScreenSpaceOverlay || !c->eventCamera() ? 1 : 0;
    b.layers.push_back({rank, c->sortingOrder, b.layers.size(), {}});
    Projector projector(c);
    b.project = &projector;
    b.Visit(c->gameObject(), b.layers.size() - 1, false, {}, true);
  }
  std::stable_sort(b.layers.begin(), b.layers.end(), [](const Layer& x, const Layer& y) {
    if (x.modeRank != y.modeRank) return x.modeRank < y.modeRank;
    return x.sortingOrder < y.sortingOrder;
  });
  auto& items = Instance().items_;
  items.clear();
  for (Layer& l : b.layers)
    for (UIDrawItem& it : l.items) items.push_back(std::move(it));
}

std::vector<const UIDrawItem*> UIDrawList::HitsAt(Vector2 p) const {
  std::vector<const UIDrawItem*> out;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->raycastTarget && it->gameObject && it->graphic && it->Contains(p)) out.push_back(&*it);
  return out;
}

}  // namespace engine
