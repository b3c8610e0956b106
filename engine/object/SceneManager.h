#pragma once
// Scenes are files assets/scenes/<name>.json: {"objects": [ node, ... ]},
// each node in the template form (a "prefab" node copies a template).

#include <string>
#include <string_view>

namespace engine {

class SceneManager {
 public:
  // Destroys every root object not kept across loads, then builds the scene.
  // Returns false (logged) when the scene file is missing or broken; the old
  // scene is then left as it was.
  static bool LoadScene(std::string_view name);
  static const std::string& activeSceneName();
};

}  // namespace engine
