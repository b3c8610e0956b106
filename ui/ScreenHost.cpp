/*
 * Finds, loads and switches screens by class name, handing plain objects to the caller. FindOrLoad
 * searches the direct children of the screen root before it instantiates a template, while
 * HostPanel makes a new copy on every call. Show and Hide ask AsScreen for the screen operations
 * and fall back to the object's active flag.
 */
#include "ui/ScreenHost.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "ui/UIRoot.h"

using namespace engine;

UIInterface* ScreenHost::AsScreen(GameObject* go) {
  if (!go) return nullptr;
  // UIInterface is a base of its own beside Behaviour, so only a dynamic_cast across the bases can
  // find it; components no longer alive are passed over.
  for (const auto& c : go->components())
    if (auto* screen = dynamic_cast<UIInterface*>(c.get()); screen && c->alive()) return screen;
  return nullptr;
}

Component* ScreenHost::ComponentNamed(GameObject* go, std::string_view className) {
  if (!go) return nullptr;
  for (const auto& c : go->components())
    if (c->alive() && className == c->TypeName()) return c.get();
  return nullptr;
}

GameObject* ScreenHost::FindChildScreen(Transform* parent, std::string_view className) {
  if (!parent) return nullptr;
  for (Transform* child : parent->children())
    if (child->alive() && ComponentNamed(child->gameObject(), className)) return child->gameObject();
  return nullptr;
}

GameObject* ScreenHost::FindOrLoad(std::string_view className) {
  UIRoot* root = UIRoot::Instance();
  // Looking first keeps a second opening from adding another copy: "ShopUI" reuses a live child
  // with that component, else "UI/ShopUI" is loaded.
  if (GameObject* found = FindChildScreen(root->transform(), className)) return found;
  std::string path = "UI/" + std::string(className);
  const GameObject* tpl = Resources::LoadPrefab(path);
  if (!tpl) {
    Debug::Log("screen template " + path + " is not there: nothing opens");
    return nullptr;
  }
  return Instantiate(tpl, root->transform());
}

GameObject* ScreenHost::HostPanel(std::string_view className, Transform* parent) {
  std::string path = "UI/" + std::string(className);
  const GameObject* tpl = Resources::LoadPrefab(path);
  if (!tpl) {
    Debug::Log("panel template " + path + " is not there: the main screen goes on without it");
    return nullptr;
  }
  GameObject* go = Instantiate(tpl, parent);
  go->SetActive(false);
  return go;
}

void ScreenHost::Show(GameObject* go) {
  if (!go) return;
  if (UIInterface* screen = AsScreen(go)) screen->Show();
  else go->SetActive(true);
}

void ScreenHost::Hide(GameObject* go) {
  if (!go) return;
  if (UIInterface* screen = AsScreen(go)) screen->Hide();
  else go->SetActive(false);
}
