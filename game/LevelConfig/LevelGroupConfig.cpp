/*
 * Finds groups by name and moves the whole group list between its JSON text and memory, reading
 * from the game's assets and writing to a file path.
 */
#include "game/LevelConfig/LevelGroupConfig.h"

#include "engine/assets/Resources.h"
#include "engine/storage/DataFolder.h"

// The pointer leads into lst, so adding or removing groups can invalidate it.
LevelGroupConfig* LevelGroupConfigList::GetConfig(std::string_view groupName) {
  for (auto& group : lst)
    if (group.GroupName == groupName) return &group;
  return nullptr;
}

const LevelGroupConfig* LevelGroupConfigList::GetConfig(std::string_view groupName) const {
  for (const auto& group : lst)
    if (group.GroupName == groupName) return &group;
  return nullptr;
}

bool LevelGroupConfigList::FromText(std::string_view text, LevelGroupConfigList& out, std::string* error) {
  return engine::TryFromJsonText(text, out, error);
}

bool LevelGroupConfigList::Load(LevelGroupConfigList& out, std::string* error) {
  auto text = engine::Resources::LoadText(kAssetPath);
  if (!text) {
    if (error) *error = std::string("level configuration ") + kAssetPath + " is missing";
    return false;
  }
  // The parser's reason is caught locally so that the asset's name can be put in front of it.
  std::string why;
  if (!FromText(*text, out, &why)) {
    if (error) *error = std::string("level configuration ") + kAssetPath + " is not valid: " + why;
    return false;
  }
  return true;
}

std::string LevelGroupConfigList::ToText() const { return engine::ToJsonTextPretty(*this, 4) + "\n"; }

bool LevelGroupConfigList::Save(const std::filesystem::path& file, std::string* error) const {
  // With ec, create_directories does not throw on a file system error; the result returned is that
  // of the write alone.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return engine::WriteFileAtomically(file, ToText(), 0644, error);
}
