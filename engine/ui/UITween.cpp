/*
 * Builds tweens that drive one widget property through a getter and a setter handed to the generic
 * tween helper. Both closures hold a Ref to the widget and test it on each call, so once the
 * widget is gone they read zero and write nothing. Float properties share one template, while the
 * two Vector2 properties repeat the pattern.
 */
#include "engine/ui/UITween.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::tween {

namespace {
// A float property of a widget, read and written only while it lives.
template <class W, class Get, class Set>
Tween FloatOf(W* w, float to, float duration, Get get, Set set) {
  Ref<W> ref(w);
  Tween t = To([ref, get]() { return ref ? get(*ref) : 0.0f; },
               [ref, set](float v) {
                 if (ref) set(*ref, v);
               },
               to, duration);
  // A null widget still yields a tween: it has no target, its getter returns 0 and its setter does
  // nothing.
  if (w) t.SetTarget(w);
  return t;
}
}  // namespace

Tween DoFillAmount(Image* image, float to, float duration) {
  return FloatOf(image, to, duration, [](Image& i) { return i.fillAmount(); },
                 [](Image& i, float v) { i.SetFillAmount(v); });
}

Tween DoAnchorPosX(RectTransform* rt, float to, float duration) {
  return FloatOf(rt, to, duration, [](RectTransform& r) { return r.anchoredPosition().x; },
                 [](RectTransform& r, float v) { r.SetAnchoredPositionX(v); });
}

Tween DoAnchorPosY(RectTransform* rt, float to, float duration) {
  return FloatOf(rt, to, duration, [](RectTransform& r) { return r.anchoredPosition().y; },
                 [](RectTransform& r, float v) { r.SetAnchoredPositionY(v); });
}

Tween DoAnchorPos(RectTransform* rt, Vector2 to, float duration) {
  Ref<RectTransform> ref(rt);
  Tween t = To([ref]() { return ref ? ref->anchoredPosition() : Vector2{}; },
               [ref](Vector2 v) {
                 if (ref) ref->SetAnchoredPosition(v);
               },
               to, duration);
  if (rt) t.SetTarget(rt);
  return t;
}

Tween DoSizeDelta(RectTransform* rt, Vector2 to, float duration) {
  Ref<RectTransform> ref(rt);
  Tween t = To([ref]() { return ref ? ref->sizeDelta() : Vector2{}; },
               [ref](Vector2 v) {
                 if (ref) ref->SetSizeDelta(v);
               },
               to, duration);
  if (rt) t.SetTarget(rt);
  return t;
}

Tween DoFade(Graphic* graphic, float to, float duration) {
  // Only alpha is read and written, so the other colour channels can change while the fade runs.
  return FloatOf(graphic, to, duration, [](Graphic& g) { return g.color.a; }, [](Graphic& g, float v) { g.color.a = v; });
}

}  // namespace engine::tween
