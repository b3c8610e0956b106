#pragma once
// Screen helpers on the screen root.
//   GameExtend::ShowUI<ShopUI>(UIRoot::Instance(), "UI/ShopUI");   // find or load, then Show
//   GameExtend::HideUI<ShopUI>(UIRoot::Instance());                // Hide if loaded

#include <string_view>

#include "ui/UIRoot.h"

class GameExtend {
 public:
  template <class T>
  static T* ShowUI(UIRoot* uiRoot, std::string_view resPath) {
    if (!uiRoot) return nullptr;
    T* ui = uiRoot->FindUI<T>();
    if (!ui) ui = uiRoot->LoadUI<T>(resPath);
    if (ui) ui->Show();
    return ui;
  }
  template <class T>
  static void HideUI(UIRoot* uiRoot) {
    if (!uiRoot) return;
    if (T* ui = uiRoot->FindUI<T>()) ui->Hide();
  }
};
