#pragma once
// The asset folder of each kind of asset. Paths are made once per name and
// kept, so asking for one again (every effect spawn, every member that
// joins) builds no string.

#include <map>
#include <string>
#include <string_view>

class AssetPathUtil {
 public:
  static const std::string& GetLevelConfigPath(std::string_view name) { return Path("LevelConfig/", name); }
  static const std::string& GetLevelPrefabPath(std::string_view name) { return Path("LevelPrefab/", name); }
  static const std::string& GetPlayerPath(std::string_view name) { return Path("Player/", name); }
  static const std::string& GetEffectPath(std::string_view name) { return Path("Effect/", name); }
  static const std::string& GetSoundPath(std::string_view name) { return Path("Sound/", name); }
  static const std::string& GetTextruePath(std::string_view name) { return Path("Textrues/", name); }
  static const std::string& GetUIPrefabPath(std::string_view name) { return Path("UI/", name); }

 private:
  static const std::string& Path(std::string_view folder, std::string_view name);
};
