/*
 * Finds widgets by path inside a screen and whole screens by class name under the screen root, and
 * keeps widgets in front and in view. WireButton builds on FindObject, while ShowByName goes
 * through FindOrLoadByName, which tries FindByName before it loads a template. A failed lookup
 * returns null, so callers must test the result. Once stands apart: it guards a callback.
 */
#include "chain/ui/ChainScreens.h"

#include <memory>

#include "engine/log/Debug.h"

using namespace engine;

namespace NFT::Screens {

GameObject* FindObject(const Component* screen, std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  Transform* t = screen->transform()->Find(path);
  if (!t) {
    Debug::LogError(std::string(screen->TypeName()) + ": the template has no widget \"" + std::string(path) + "\"");
    return nullptr;
  }
  return t->gameObject();
}

Button* WireButton(const Component* screen, std::string_view path, std::function<void()> onClick) {
  GameObject* go = FindObject(screen, path);
  Button* button = go ? go->GetComponent<Button>() : nullptr;
  // A missing object was already logged by FindObject, so this line covers just an object that
  // exists without a Button.
  if (go && !button) Debug::LogError(std::string(screen->TypeName()) + ": \"" + std::string(path) + "\" is not a button");
  if (button) button->onClick.AddListener(std::move(onClick));
  return button;
}

namespace {

// The type name is matched first; the cast then yields the screen interface, which a plain
// component lacks.
UIInterface* ScreenOf(GameObject* go, std::string_view className) {
  for (const auto& c : go->components())
    if (c->alive() && className == c->TypeName())
      if (auto* ui = dynamic_cast<UIInterface*>(c.get())) return ui;
  return nullptr;
}

}  // namespace

// Looks at direct children of the root and does not ask whether they are active, so a hidden
// screen is found and reused.
UIInterface* FindByName(std::string_view className) {
  UIRoot* root = UIRoot::Instance();
  for (Transform* child : root->transform()->children())
    if (child->alive())
      if (UIInterface* ui = ScreenOf(child->gameObject(), className)) return ui;
  return nullptr;
}

UIInterface* FindOrLoadByName(std::string_view className) {
  if (UIInterface* ui = FindByName(className)) return ui;
  const std::string path = "UI/" + std::string(className);
  auto* rect = UIRoot::Instance()->LoadUI<RectTransform>(path);
  UIInterface* ui = rect ? ScreenOf(rect->gameObject(), className) : nullptr;
  if (!ui) {
    Debug::LogWarning("the screen " + path + " is not part of this build");
    // A template that loaded without the wanted component is removed again, or a useless copy
    // would stay under the root.
    if (rect) Destroy(rect->gameObject());
  }
  return ui;
}

UIInterface* ShowByName(std::string_view className) {
  UIInterface* ui = FindOrLoadByName(className);
  if (ui) ui->Show();
  return ui;
}

void KeepLast(Transform* t) {
  Transform* parent = t ? t->parent() : nullptr;
  if (!parent) return;
  const auto& siblings = parent->children();
  if (!siblings.empty() && siblings.back() != t) t->SetAsLastSibling();
}

void KeepOnScreen(Component* widget) {
  auto* rect = widget ? dynamic_cast<RectTransform*>(widget->transform()) : nullptr;
  auto* area = UIRoot::Instance()->rectTransform();
  if (!rect || !area) return;
  auto w = rect->GetWorldCorners(), a = area->GetWorldCorners();  // bottom-left, ..., top-right at [2]
  // Signed distance that brings one axis back inside: a widget from 90 to 130 in an area from 0 to
  // 100 moves by -30, and one already inside moves by 0.
  auto shift = [](float lo, float hi, float areaLo, float areaHi) {
    if (lo < areaLo) return areaLo - lo;
    if (hi > areaHi) return areaHi - hi;
    return 0.0f;
  };
  float dx = shift(w[0].x, w[2].x, a[0].x, a[2].x), dy = shift(w[0].y, w[2].y, a[0].y, a[2].y);
  if (dx != 0 || dy != 0) rect->SetPosition(rect->position() + Vector3{dx, dy, 0});
}

// Copies of the returned function share one flag through the shared pointer, so one call through
// any copy uses up all of them. The flag is set before the callback runs, so a callback that
// triggers a second outcome is not entered again.
std::function<void(bool)> Once(std::function<void(bool)> callback, std::string what) {
  auto called = std::make_shared<bool>(false);
  return [callback = std::move(callback), what = std::move(what), called](bool value) {
    if (*called) {
      Debug::LogWarning(what + ": a second outcome was ignored");
      return;
    }
    *called = true;
    if (callback) callback(value);
  };
}

}  // namespace NFT::Screens
