#include "engine/assets/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

namespace engine {

// Templates (LoadPrefab) and ClearCache, which frees them, are in
// engine/object/Prefabs.cpp with the objects they build.

namespace {
std::vector<std::filesystem::path>& RootList() {
  static std::vector<std::filesystem::path> roots;
  return roots;
}
bool SafeRelative(std::string_view rel) {
  if (rel.empty() || rel.front() == '/' || rel.front() == '\\') return false;
  std::filesystem::path p{std::string(rel)};
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

void Assets::SetRoots(std::vector<std::filesystem::path> roots) { RootList() = std::move(roots); }
void Assets::AddRoot(std::filesystem::path root) { RootList().push_back(std::move(root)); }
const std::vector<std::filesystem::path>& Assets::Roots() { return RootList(); }

std::optional<std::filesystem::path> Assets::Find(std::string_view relPath,
                                                  std::initializer_list<std::string_view> extensions) {
  if (!SafeRelative(relPath)) return std::nullopt;
  const auto& roots = RootList();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    for (std::string_view ext : extensions) {
      std::filesystem::path p = *it / (std::string(relPath) + std::string(ext));
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
  }
  return std::nullopt;
}

std::optional<std::string> Assets::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Assets::Find(path, {".json", ".txt", ".xml", ""});
  if (!file) return std::nullopt;
  return Assets::ReadFile(*file);
}

std::map<std::type_index, Resources::PathCache>& Resources::Cache() {
  static std::map<std::type_index, PathCache> cache;
  return cache;
}

void Resources::UnloadUnusedAssets() {
  for (auto& [type, byPath] : Cache())
    for (auto it = byPath.begin(); it != byPath.end();) {
      if (it->second.use_count() == 1) it = byPath.erase(it);
      else ++it;
    }
}

}  // namespace engine
