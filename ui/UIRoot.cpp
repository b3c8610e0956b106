#include "ui/UIRoot.h"

#include "engine/assets/Resources.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Layers.h"
#include "ui/LoadingUI.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(UIRoot)

namespace {
constexpr const char* kLoadingUIPath = "UtilityUI/LoadingUI";
}

UIRoot* UIRoot::Instance() {
  if (UIRoot* r = Existing()) return r;
  // No root in the scene: build the same shape as the one in scene "Init".
  GameObject* go = GameObject::CreateWith("UIRoot", std::make_unique<RectTransform>());
  go->SetLayer(LayerMask::NameToLayer("UI"));
  GameObject* camGo = GameObject::Create("UICamera");
  camGo->SetLayer(go->layer());
  camGo->transform()->SetParent(go->transform(), false);
  Camera* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 9.6f;
  cam->depth = 10;
  cam->clearFlags = CameraClearFlags::Depth;
  cam->cullingMask = LayerMask::Bit(go->layer());
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->matchWidthOrHeight = 1;
  auto* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->UpdatePlacement();
  UIRoot* root = go->AddComponent<UIRoot>();
  root->UICamera = cam;
  return root;
}

void UIRoot::Awake() {
  // The newest root wins: a reloaded scene brings a root that replaces the
  // old one together with the screens under it.
  if (UIRoot* old = Existing(); old && old != this) DestroyImmediate(old->gameObject());
  MonoSingleton<UIRoot>::Awake();
  if (!IsInstance()) return;
  gameObject()->name = "UIRoot";
}

void UIRoot::OnDestroy() {
  // Removing the component alone takes the whole root with it.
  if (gameObject() && gameObject()->alive()) Destroy(gameObject());
}

GameObject* UIRoot::LoadUIObject(std::string_view name) {
  const GameObject* prefab = Resources::LoadPrefab(name);
  if (!prefab) return nullptr;
  return Instantiate(prefab, transform());
}

void UIRoot::ShowLoadingUI() {
  LoadingUI* ui = FindUI<LoadingUI>();
  if (!ui) ui = LoadUI<LoadingUI>(kLoadingUIPath);
  if (ui) ui->Show();
}

void UIRoot::HideLoadingUI() {
  if (LoadingUI* ui = FindUI<LoadingUI>()) ui->Close();
}
