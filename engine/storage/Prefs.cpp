#include "engine/storage/Prefs.h"

#include <chrono>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"

namespace engine {

std::map<std::string, Prefs::Value, std::less<>>& Prefs::Store() {
  static std::map<std::string, Value, std::less<>> s;
  return s;
}

std::filesystem::path Prefs::FilePath() { return DataFolder::Get() / "prefs.json"; }

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  auto& s = Store();
  auto it = s.find(key);
  if (it == s.end()) return std::string(def);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  Store()[std::string(key)] = std::string(value);
}

int Prefs::GetInt(std::string_view key, int def) {
  auto& s = Store();
  auto it = s.find(key);
  if (it == s.end()) return def;
  if (auto* v = std::get_if<std::int64_t>(&it->second)) return static_cast<int>(*v);
  return def;
}

void Prefs::SetInt(std::string_view key, int value) { Store()[std::string(key)] = static_cast<std::int64_t>(value); }

bool Prefs::HasKey(std::string_view key) { return Store().count(key) > 0; }

void Prefs::DeleteKey(std::string_view key) {
  auto& s = Store();
  if (auto it = s.find(key); it != s.end()) s.erase(it);
}

void Prefs::DeleteAll() { Store().clear(); }

bool Prefs::Save() {
  Json j = Json::object();
  for (const auto& [k, v] : Store()) {
    if (auto* str = std::get_if<std::string>(&v)) j[k] = *str;
    else j[k] = std::get<std::int64_t>(v);
  }
  std::string error;
  if (!DataFolder::Ensure(&error) || !WriteFileAtomically(FilePath(), j.dump(1, '\t'), 0600, &error)) {
    Debug::LogError("settings not saved: " + error);
    return false;
  }
  return true;
}

void Prefs::Reload() {
  auto& s = Store();
  s.clear();
  auto path = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  auto text = Assets::ReadFile(path);
  std::string error;
  auto j = text ? TryParseJson(*text, &error) : std::nullopt;
  if (!j || !j->is_object()) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    auto aside = path;
    aside += ".corrupt-" + std::to_string(stamp);
    std::filesystem::rename(path, aside, ec);
    Debug::LogError("settings file unreadable, kept as " + aside.filename().string() + ": " +
                    (error.empty() ? "not an object" : error));
    return;
  }
  for (auto it = j->begin(); it != j->end(); ++it) {
    if (it->is_string()) s[it.key()] = it->get<std::string>();
    else if (it->is_number_integer()) s[it.key()] = it->get<std::int64_t>();
  }
}

}  // namespace engine
