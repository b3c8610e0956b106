#pragma once
// What the floating labels over the 3D scene (HeadUI, HeadNumUI) share:
// widget lookup, their own canvas on top, and where a world point sits in
// the screen root's space.

#include <string_view>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "ui/UIRoot.h"

namespace head_ui {

template <class T>
T* Widget(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root->Find(path);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Labels draw above the main screen.
inline void OwnCanvasOnTop(engine::GameObject* go) {
  engine::Canvas* canvas = go->GetComponent<engine::Canvas>();
  if (!canvas) canvas = go->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
}

// A world point as the main camera shows it, in the screen camera's world
// at depth 1 (screen pixels when the screens draw without a camera).
inline engine::Vector3 OnScreen(engine::Vector3 world) {
  engine::Camera* main = engine::Camera::main();
  if (!main) return world;
  engine::Vector3 screen = main->WorldToScreenPoint(world);
  screen.z = 1;
  UIRoot* root = UIRoot::Existing();
  engine::Camera* uiCamera = root ? root->UICamera.get() : nullptr;
  return uiCamera ? uiCamera->ScreenToWorldPoint(screen) : engine::Vector3{screen.x, screen.y, 0};
}

inline void Activate(engine::GameObject* go, bool on) {
  if (go->activeSelf() != on) go->SetActive(on);
}

}  // namespace head_ui
