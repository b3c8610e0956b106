/*
 * Turns an authoring scene into the level configuration file. The scene's JSON is built into live
 * objects in the world, the single exporter among them collects the level groups, and the
 * collected list is saved. Each stage hands its reason for failing back as text, which ends the
 * command with status 1 before later stages run.
 */
#include "app/levels/ExportCommand.h"

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/object/GameObject.h"
#include "engine/object/Template.h"
#include "engine/object/World.h"
#include "game/LevelTools/ExportLevelGroupMono.h"

using namespace engine;

namespace {

// Builds the objects of a scene file ({"objects": [templates...]}) in the
// world. False with the reason; nothing is built then.
bool BuildScene(const std::string& file, std::vector<GameObject*>& roots, std::string& error) {
  auto text = Assets::ReadFile(file);
  if (!text) {
    error = "cannot read " + file;
    return false;
  }
  auto json = TryParseJson(*text, &error);
  if (!json || !json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
    // JSON that parses but has no object list leaves error empty, and the fixed reason is used
    // then.
    error = file + " is not a scene: " + (error.empty() ? "no \"objects\" list" : error);
    return false;
  }
  // All templates are built before the first is instantiated. A bad node late in the list
  // therefore leaves roots empty, and the templates made so far are destroyed.
  std::vector<GameObject*> templates;
  for (const Json& node : (*json)["objects"]) {
    GameObject* t = BuildTemplate(node, &error);
    if (!t) {
      error = file + ": " + error;
      for (GameObject* g : templates) DestroyImmediate(g);
      return false;
    }
    templates.push_back(t);
  }
  // The instance is what stays in the world. The template has served its purpose once copied and
  // would otherwise remain beside it.
  for (GameObject* t : templates) {
    roots.push_back(Instantiate(t));
    DestroyImmediate(t);
  }
  return true;
}

}  // namespace

int RunExport(const LevelsOptions& options, std::FILE* out, std::FILE* err) {
  std::string error;
  std::vector<GameObject*> roots;
  if (!BuildScene(options.sceneFile, roots, error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  std::vector<ExportLevelGroupMono*> exporters;
  for (GameObject* root : roots) root->GetComponentsInChildren<ExportLevelGroupMono>(exporters, true);
  // Also catches a scene with no exporter, for which front() below would be undefined.
  if (exporters.size() != 1) {
    std::fprintf(err, "tolvan-levels: %s holds %zu exporter objects (ExportLevelGroupMono); export needs exactly one\n",
                 options.sceneFile.c_str(), exporters.size());
    return 1;
  }
  const std::filesystem::path file = options.outFile.empty() ? ExportLevelGroupMono::JsonPath() : std::filesystem::path(options.outFile);
  LevelGroupConfigList list = exporters.front()->Collect();
  if (!list.Save(file, &error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(out, "exported %zu groups to %s\n", list.lst.size(), file.string().c_str());
  return 0;
}
