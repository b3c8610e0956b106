/*
 * Keeps the list of enabled canvases and gives each root canvas its scale factor, size and,
 * outside world space, its place. UpdatePlacement stores the scale factor on the root only; nested
 * canvases read it there through rootCanvas, as eventCamera does with the render mode and camera.
 * Roots and layers are found by walking up the parents on each call, so nothing has to be updated
 * when a canvas moves in the tree.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(Canvas)

std::vector<Canvas*>& Canvas::Registry() {
  static std::vector<Canvas*> r;
  return r;
}

void Canvas::OnEnable() {
  Registry().push_back(this);
  UpdatePlacement();
}

void Canvas::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : Registry())
    if (c->isActiveAndEnabled()) out.push_back(c);
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> out;
  ActiveCanvases(out);
  return out;
}

Canvas* Canvas::Of(const GameObject* go) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (Component* comp : t->gameObject()->liveComponents())
      if (auto* c = dynamic_cast<Canvas*>(comp); c && c->enabled()) return c;
  return nullptr;
}

// The walk goes on to the top instead of stopping at the first hit, so the outermost enabled
// canvas wins. With none above, the canvas is its own root, even while disabled.
Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root->scaleFactor_;
}

int Canvas::layerSortingOrder() const {
  // Climbs until a canvas starts a layer: for a plain canvas inside an overriding one of order 5,
  // under a root of order 0, the result is 5.
  for (const Canvas* c = this; c;) {
    if (c->isRootCanvas() || c->overrideSorting) return c->sortingOrder;
    Transform* p = c->transform()->parent();
    c = p ? Canvas::Of(p->gameObject()) : nullptr;
  }
  return 0;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  Camera* cam = root->worldCamera.get();
  if (cam && cam->isActiveAndEnabled()) return cam;
  return nullptr;  // a camera canvas without a camera behaves like an overlay
}

Vector2 Canvas::WorldToScreenPoint(Vector3 world) const {
  if (Camera* cam = eventCamera()) {
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  return {world.x, world.y};
}

void Canvas::UpdatePlacement() {
  if (!gameObject() || !alive() || !isRootCanvas()) return;
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  CanvasScaler* scaler = GetComponent<CanvasScaler>();
  float s = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(screen) : 1.0f;
  // Written as a negated test so that NaN is caught too; the size below is divided by s.
  if (!(s > 0) || !std::isfinite(s)) s = 1.0f;
  scaleFactor_ = s;
  const Vector2 size = screen / s;

  if (auto* rt = dynamic_cast<RectTransform*>(transform())) {
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->anchorMin() != rt->anchorMax()) rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
    if (rt->rect().size() != size) rt->SetSize(size);
  }

  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
  // A world space canvas has its scale factor and size by now; its position, rotation and scale
  // stay as they were set.
  if (renderMode == RenderMode::WorldSpace) return;
  Transform* t = transform();
  Transform* parent = t->parent();
  Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
  // Divides out the parent's scale so that the world scale becomes k: k 2 under a parent scaled by
  // 4 needs a local scale of 0.5.
  auto setWorldScale = [&](float k) {
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    Vector3 local{div(k, parentScale.x), div(k, parentScale.y), div(k, parentScale.z)};
    if (t->localScale() != local) t->SetLocalScale(local);
  };
  if (!cam) {
    // Overlay: one world unit is one screen pixel.
    Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (t->position() != centre) t->SetPosition(centre);
    if (t->rotation() != Quaternion::identity()) t->SetRotation(Quaternion::identity());
    setWorldScale(s);
    return;
  }
  // The plane has to lie beyond the near clip plane to be seen: with a near plane of 0.3 and a
  // planeDistance of 0.1, d becomes 1.3.
  const float d = planeDistance > cam->nearClipPlane ? planeDistance : cam->nearClipPlane + 1.0f;
  // World height of the view at distance d: a field of view of 60 degrees at 100 gives about
  // 115.5, which the canvas's size.y units are then scaled to fill.
  const float viewHeight =
      cam->orthographic ? 2.0f * cam->orthographicSize : 2.0f * d * std::tan(cam->fieldOfView * kDeg2Rad * 0.5f);
  setWorldScale(viewHeight / size.y);
  Transform* ct = cam->transform();
  // Moving the canvas would carry a camera below it along, so the distance between them would
  // never change.
  if (ct->IsChildOf(t)) {
    // The camera lives in the canvas's tree: keep the canvas, move the camera.
    Vector3 camPos = t->position() - t->rotation() * Vector3::forward() * d;
    if (Vector3::Distance(ct->position(), camPos) > 1e-4f) ct->SetPosition(camPos);
    if (ct->rotation() != t->rotation()) ct->SetRotation(t->rotation());
  } else {
    Vector3 pos = ct->position() + ct->forward() * d;
    if (Vector3::Distance(t->position(), pos) > 1e-4f) t->SetPosition(pos);
    if (t->rotation() != ct->rotation()) t->SetRotation(ct->rotation());
  }
}

}  // namespace engine
