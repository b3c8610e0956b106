#pragma once
// Assets by path, relative to the asset folders ("Cfg/LevelTable",
// "UI/MainUI"). Several folders can be given; a later folder overrides an
// earlier one file by file. Paths in code carry no extension: the loader
// tries the extensions of the asset kind.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

class Assets {
 public:
  static void SetRoots(std::vector<std::filesystem::path> roots);
  static void AddRoot(std::filesystem::path root);
  static const std::vector<std::filesystem::path>& Roots();
  // The file for a relative path, trying each extension ("" = as given) in
  // order, in the last root first. Paths that climb out of the roots
  // ("..", absolute) are refused.
  static std::optional<std::filesystem::path> Find(std::string_view relPath,
                                                   std::initializer_list<std::string_view> extensions = {""});
  static std::optional<std::string> ReadFile(const std::filesystem::path& file);
  // A JSON file parsed; null with the reason when it cannot be read or
  // parsed. The parsed text is kept for the life of the process by path,
  // size and time of change, so a program that starts its engine many times
  // (a tool playing level after level) parses each template once; a changed
  // file is parsed again.
  static std::shared_ptr<const nlohmann::ordered_json> ReadJsonFile(const std::filesystem::path& file,
                                                                    std::string* error = nullptr);
};

// A loader for one asset type: specialise with
//   static std::shared_ptr<T> Load(std::string_view path);
template <class T>
struct ResourceLoader;

class Resources {
 public:
  // Text assets (.json, .txt, .xml, or the exact name).
  static std::optional<std::string> LoadText(std::string_view path);
  // A template (.json), built once and cached; null when missing or broken
  // (the reason is logged).
  static GameObject* LoadPrefab(std::string_view path);
  // Any other asset type with a ResourceLoader; cached by path.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    // Looked up by the path as given, so a cached asset costs no string.
    auto& byPath = Cache()[std::type_index(typeid(T))];
    if (auto it = byPath.find(path); it != byPath.end()) return std::static_pointer_cast<T>(it->second);
    std::shared_ptr<T> v = ResourceLoader<T>::Load(path);
    if (v) byPath.insert_or_assign(std::string(path), v);
    return v;
  }
  // Releases assets nothing holds any more. Templates stay.
  static void UnloadUnusedAssets();
  // Drops every cached asset and template (tests, asset folder changes).
  static void ClearCache();

 private:
  using PathCache = std::map<std::string, std::shared_ptr<void>, std::less<>>;
  static std::map<std::type_index, PathCache>& Cache();
};

}  // namespace engine
