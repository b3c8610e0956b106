#pragma once
// The asset folder of each kind of asset.

#include <string>
#include <string_view>

class AssetPathUtil {
 public:
  static std::string GetLevelConfigPath(std::string_view name) { return "LevelConfig/" + std::string(name); }
  static std::string GetLevelPrefabPath(std::string_view name) { return "LevelPrefab/" + std::string(name); }
  static std::string GetPlayerPath(std::string_view name) { return "Player/" + std::string(name); }
  static std::string GetEffectPath(std::string_view name) { return "Effect/" + std::string(name); }
  static std::string GetSoundPath(std::string_view name) { return "Sound/" + std::string(name); }
  static std::string GetTextruePath(std::string_view name) { return "Textrues/" + std::string(name); }
  static std::string GetUIPrefabPath(std::string_view name) { return "UI/" + std::string(name); }
};
