#pragma once
// Loads a template and optionally places a copy of it in the scene.

#include <string_view>

#include "engine/object/GameObject.h"

class AssetsHelper {
 public:
  // With isInstan a new copy at the scene root, else the template itself;
  // null when the template is missing.
  static engine::GameObject* LoadPrefab(std::string_view path, bool isInstan);
};
