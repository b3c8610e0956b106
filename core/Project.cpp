/*
 * Parses the Project text asset into a fresh value per call; failures are logged and a Project is
 * still returned.
 */
#include "core/Project.h"

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"

Project Project::Instance() {
  Project p;
  auto text = engine::Resources::LoadText("Project");
  if (!text) {
    engine::Debug::LogError("settings asset Project not found");
    return p;
  }
  std::string error;
  if (!engine::TryFromJsonText(*text, p, &error)) engine::Debug::LogError("settings asset Project is broken: " + error);
  return p;
}
