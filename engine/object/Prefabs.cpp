// The template half of Resources: templates are built into objects and freed
// as objects, so it lives with the object model, which assets/ need not know.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/log/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Template.h"
#include "engine/object/World.h"

namespace engine {

namespace {
// Found by the path as given, without building a key string.
std::map<std::string, Ref<GameObject>, std::less<>>& Prefabs() {
  static std::map<std::string, Ref<GameObject>, std::less<>> p;
  return p;
}
}  // namespace

GameObject* Resources::LoadPrefab(std::string_view path) {
  auto& prefabs = Prefabs();
  if (auto it = prefabs.find(path); it != prefabs.end()) {
    if (it->second) return it->second.get();
    prefabs.erase(it);
  }
  std::string key(path);
  auto file = Assets::Find(path, {".json"});
  if (!file) return nullptr;
  std::string error;
  auto json = Assets::ReadJsonFile(*file, &error);
  if (!json) {
    Debug::LogError("template " + key + " is not valid JSON: " + error);
    return nullptr;
  }
  // A template that contains itself (directly or not) fails instead of
  // recursing forever.
  static std::vector<std::string> loading;
  if (std::find(loading.begin(), loading.end(), key) != loading.end()) {
    Debug::LogError("template " + key + " contains itself");
    return nullptr;
  }
  loading.push_back(key);
  GameObject* root = BuildTemplate(*json, &error);
  loading.pop_back();
  if (!root) {
    Debug::LogError("template " + key + ": " + error);
    return nullptr;
  }
  prefabs[key] = root;
  return root;
}

void Resources::ClearCache() {
  Cache().clear();
  for (auto& [k, ref] : Prefabs())
    if (ref) DestroyImmediate(ref.get());
  Prefabs().clear();
}

}  // namespace engine
