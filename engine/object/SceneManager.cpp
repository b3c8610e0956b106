/*
 * Loads a scene in two phases. First the file is parsed and every object is built as a template,
 * and any failure here returns before the running scene is touched. Then the old roots are
 * destroyed, the active name is changed and the templates are copied into live objects, so code
 * run during the copying already sees the new name.
 */
#include "engine/object/SceneManager.h"

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/Template.h"
#include "engine/object/World.h"

namespace engine {

namespace {
std::string& Active() {
  static std::string s;
  return s;
}
}  // namespace

const std::string& SceneManager::activeSceneName() { return Active(); }

bool SceneManager::LoadScene(std::string_view name) {
  std::string path = "scenes/" + std::string(name);
  auto text = Resources::LoadText(path);
  if (!text) {
    Debug::LogError("scene not found: " + std::string(name));
    return false;
  }
  std::string error;
  auto json = TryParseJson(*text, &error);
  if (!json || !json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
    Debug::LogError("scene " + std::string(name) + " is broken: " + (error.empty() ? "no \"objects\" list" : error));
    return false;
  }
  // Build the new scene's objects as templates first, so a broken file
  // leaves the running scene alone.
  std::vector<GameObject*> templates;
  for (const Json& node : (*json)["objects"]) {
    GameObject* t = BuildTemplate(node, &error);
    if (!t) {
      Debug::LogError("scene " + std::string(name) + ": " + error);
      // The failing template was already destroyed by BuildTemplate; only the earlier ones are
      // left to free.
      for (GameObject* g : templates) DestroyImmediate(g);
      return false;
    }
    templates.push_back(t);
  }
  World& w = World::Get();
  // Loops over a copy, so changes to the world's own list cannot disturb the iteration.
  std::vector<Transform*> roots = w.roots();
  for (Transform* t : roots)
    if (!t->gameObject()->keptAcrossLoads()) Destroy(t->gameObject());
  Active() = std::string(name);
  for (GameObject* t : templates) {
    Instantiate(t);
    // Each template serves for a single copy and is freed at once.
    DestroyImmediate(t);
  }
  return true;
}

}  // namespace engine
