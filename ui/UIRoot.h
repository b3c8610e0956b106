#pragma once
// The screen root: every screen is a direct child of this object, copied
// from its template by LoadUI. There is no other list of screens: a screen
// is loaded while its object exists under the root, active or not.
//
// The root carries the canvas all screens draw on (screen space, through
// UICamera, scaled to a 1080 x 1920 reference) and the splash image.
// A new root replaces an existing one (the old root's object and screens
// are destroyed at once); the root survives scene loads.

#include <string_view>

#include "core/MonoSingleton.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class UIRoot : public MonoSingleton<UIRoot> {
  TOLVAN_COMPONENT(UIRoot, MonoSingleton<UIRoot>)
 public:
  // The camera that draws the screens.
  engine::Ref<engine::Camera> UICamera;
  // The picture shown at start-up until the boot hides it.
  engine::Ref<engine::Image> Splash;
  TOLVAN_FIELDS(UICamera, Splash)

  // The root from scene "Init"; when there is none, a root of its own is
  // made (canvas, scaler matching the height, screen camera).
  static UIRoot* Instance();

  // A copy of the template at asset path `name` under the root, and its
  // component T (null when the template does not exist or has no T).
  template <class T>
  T* LoadUI(std::string_view name) {
    engine::GameObject* go = LoadUIObject(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // T of the first direct child that has one, active or not; else T of a
  // panel hosted inside one of them (the chain hub and the settings panel
  // live inside the main screen); null if none.
  template <class T>
  T* FindUI() const {
    for (engine::Transform* child : transform()->children())
      if (child->alive())
        if (T* t = child->gameObject()->template GetComponent<T>()) return t;
    for (engine::Transform* child : transform()->children())
      if (child->alive())
        for (engine::Transform* panel : child->children())
          if (panel->alive())
            if (T* t = panel->gameObject()->template GetComponent<T>()) return t;
    return nullptr;
  }
  // The busy indicator: found or loaded from "UtilityUI/LoadingUI", then shown.
  void ShowLoadingUI();
  // Closes (destroys) the busy indicator when it is loaded.
  void HideLoadingUI();

  engine::Canvas* canvas() const { return GetComponent<engine::Canvas>(); }
  engine::CanvasScaler* scaler() const { return GetComponent<engine::CanvasScaler>(); }
  engine::RectTransform* rectTransform() const { return dynamic_cast<engine::RectTransform*>(transform()); }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::GameObject* LoadUIObject(std::string_view name);
};
