/*
 * Resolves the path through Resources on each call and logs a failed lookup here, so callers need
 * only test for null.
 */
#include "core/AssetsHelper.h"

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"

engine::GameObject* AssetsHelper::LoadPrefab(std::string_view path, bool isInstan) {
  engine::GameObject* t = engine::Resources::LoadPrefab(path);
  if (!t) {
    engine::Debug::LogError("template not found: " + std::string(path));
    return nullptr;
  }
  return isInstan ? engine::Instantiate(t) : t;
}
