#include "core/AssetPathUtil.h"

const std::string& AssetPathUtil::Path(std::string_view folder, std::string_view name) {
  // Keyed by folder and name; the folders are fixed, the names are the
  // game's asset names, so the table stays small.
  static std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> paths;
  auto f = paths.find(folder);
  if (f == paths.end()) f = paths.emplace(std::string(folder), std::map<std::string, std::string, std::less<>>{}).first;
  auto& byName = f->second;
  auto it = byName.find(name);
  if (it == byName.end()) it = byName.emplace(std::string(name), std::string(folder) + std::string(name)).first;
  return it->second;
}
