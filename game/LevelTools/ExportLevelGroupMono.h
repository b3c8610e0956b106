#pragma once
// The level exporter: walks an authoring scene and writes the level
// configuration file from it. The exporter's object holds collections of
// groups; every active group object below a collection becomes a group
// record named after the object, with the length and height change of its
// LevelGroupLength (0 and 0 without one), and every part component on an
// active object under the group (at any depth, in hierarchy order) becomes
// a record in its list, placed as its object is placed in its own parent.
//
// Rotation: every record gets its object's local rotation, so an object
// that is not turned is written as the identity {0, 0, 0, 1}; the reader
// treats a record without a rotation the same way.

#include <filesystem>
#include <string>

#include "engine/object/Behaviour.h"
#include "game/LevelConfig/LevelGroupConfig.h"

class ExportLevelGroupMono : public engine::Behaviour {
  TOLVAN_COMPONENT(ExportLevelGroupMono, engine::Behaviour)
 public:
  // The groups of the scene below this object.
  LevelGroupConfigList Collect() const;
  // Writes Collect() pretty-printed to `file` (JsonPath() when empty),
  // replacing its content; false with the reason.
  bool Export(const std::filesystem::path& file = {}, std::string* error = nullptr) const;
  // The game's level configuration file: "LevelConfig/LevelGroup.json" in
  // the first asset folder (the game's own).
  static std::filesystem::path JsonPath();
};
