/*
 * Turns extensionless asset paths into files and reads them as raw text, parsed JSON or typed
 * assets. Assets::Find picks the file, and ReadFile and ReadJsonFile load whatever path they are
 * given. Two caches live here with different rules: parsed JSON is checked against the file's size
 * and time on each call, while typed assets stay until they are unloaded or cleared.
 */
#include "engine/assets/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/json/Json.h"

namespace engine {

// Templates (LoadPrefab) and ClearCache, which frees them, are in
// engine/object/Prefabs.cpp with the objects they build.

namespace {
std::vector<std::filesystem::path>& RootList() {
  static std::vector<std::filesystem::path> roots;
  return roots;
}
// Refuses a path with any ".." part, even one that would stay inside the root: "UI/../Cfg" fails,
// while "a..b" passes because the dots are not a whole part.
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
  // The root outranks the extension. With roots base and mod and the extensions .json and .txt,
  // mod's .txt file is found before base's .json file.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    for (std::string_view ext : extensions) {
      std::filesystem::path p = *it / (std::string(relPath) + std::string(ext));
      std::error_code ec;
      // With an error code passed in, a missing or unreadable path counts as not found instead of
      // throwing.
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
  }
  return std::nullopt;
}

// An empty file gives an empty string; nullopt means that the file could not be opened.
std::optional<std::string> Assets::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::shared_ptr<const Json> Assets::ReadJsonFile(const std::filesystem::path& file, std::string* error) {
  struct Parsed {
    std::uintmax_t size;
    std::filesystem::file_time_type changed;
    std::shared_ptr<const Json> json;
  };
  static std::map<std::filesystem::path, Parsed> parsed;
  std::error_code sizeError, timeError;
  // Size and time are taken before the text is read. If the file changes in between, the new text
  // is stored under the old stamp and the next call parses it again; the other order could keep
  // old text under a new stamp.
  const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
  const auto changed = std::filesystem::last_write_time(file, timeError);
  const bool known = !sizeError && !timeError;
  if (known)
    if (auto it = parsed.find(file); it != parsed.end() && it->second.size == size && it->second.changed == changed)
      return it->second.json;
  auto text = ReadFile(file);
  if (!text) {
    if (error) *error = "cannot be read";
    return nullptr;
  }
  auto json = TryParseJson(*text, error);
  if (!json) return nullptr;
  auto shared = std::make_shared<const Json>(std::move(*json));
  // Only successful parses are kept, and only when both size and time are known. Callers holding
  // an older version keep it alive through their own pointer.
  if (known) parsed[file] = {size, changed, shared};
  return shared;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Assets::Find(path, {".json", ".txt", ".xml", ""});
  if (!file) return std::nullopt;
  return Assets::ReadFile(*file);
}

// Keyed by type before path, so one path loaded as two types gives two entries. The
// static_pointer_cast in Load relies on this.
std::map<std::type_index, Resources::PathCache>& Resources::Cache() {
  static std::map<std::type_index, PathCache> cache;
  return cache;
}

void Resources::UnloadUnusedAssets() {
  for (auto& [type, byPath] : Cache())
    for (auto it = byPath.begin(); it != byPath.end();) {
      // A count of 1 means that only the cache holds the asset. An asset held by another cached
      // one counts 2, so it may take a second call to go once its holder has been erased.
      if (it->second.use_count() == 1) it = byPath.erase(it);
      else ++it;
    }
}

}  // namespace engine
