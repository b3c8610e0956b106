#pragma once
// What the chain screens share: finding or loading a screen under the screen
// root, wiring buttons, writing labels and showing widgets. Widget fields are
// engine references, so every helper accepts a missing widget (a template
// without it) and then does nothing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIRoot.h"

namespace nft_ui {

// The first screen T under the screen root: a direct child first, else one
// further down (the hub panel lives inside the main screen). Null if none.
template <class T>
T* FindUnderRoot() {
  UIRoot* root = UIRoot::Existing();
  if (!root) return nullptr;
  if (T* t = root->FindUI<T>()) return t;
  std::vector<T*> all;
  root->gameObject()->GetComponentsInChildren<T>(all, true);
  for (T* t : all)
    if (t->alive() && t->gameObject()->alive()) return t;
  return nullptr;
}

// The loaded screen T (direct child of the root), else a copy of its template.
template <class T>
T* FindOrLoad(std::string_view path) {
  UIRoot* root = UIRoot::Instance();
  T* ui = root->FindUI<T>();
  return ui ? ui : root->LoadUI<T>(path);
}

// Finds or loads screen T and shows it.
template <class T>
T* ShowScreen(std::string_view path) {
  T* ui = FindOrLoad<T>(path);
  if (ui) ui->Show();
  return ui;
}

inline void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
  if (engine::Button* b = button.get()) b->onClick.AddListener(std::move(action));
}

inline void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.get()) t->SetText(std::move(text));
}

inline std::string Label(const engine::Ref<engine::Text>& label) {
  engine::Text* t = label.get();
  return t ? t->text() : std::string();
}

inline void SetShown(engine::GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

template <class C>
void SetShown(const engine::Ref<C>& widget, bool shown) {
  if (C* c = widget.get()) {
    if constexpr (std::is_same_v<C, engine::GameObject>) {
      SetShown(c, shown);
    } else {
      SetShown(c->gameObject(), shown);
    }
  }
}

// Puts the widget (a copy tip) where another widget is, in world space.
inline void MoveTo(engine::Component* what, const engine::Component* where) {
  if (what && where) what->transform()->SetPosition(where->transform()->position());
}

}  // namespace nft_ui
