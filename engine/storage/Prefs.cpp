#include "engine/storage/Prefs.h"

#include <cstdint>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/log/Debug.h"
#include "engine/storage/DamagedCopy.h"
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
  // An integer the int cannot hold reads as the default, not cut short.
  if (auto* v = std::get_if<std::int64_t>(&it->second))
    return *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int>(*v) : def;
  return def;
}

void Prefs::SetInt(std::string_view key, int value) { Store()[std::string(key)] = static_cast<std::int64_t>(value); }

bool Prefs::HasKey(std::string_view key) { return Store().count(key) > 0; }

void Prefs::DeleteKey(std::string_view key) {
  auto& s = Store();
  if (auto it = s.find(key); it != s.end()) s.erase(it);
}

void Prefs::DeleteAll() { Store().clear(); }

namespace {
// Set when the file on disk holds something this store did not read and
// could not be moved aside: saving would overwrite it, so nothing is saved.
bool& KeepFileUntouched() {
  static bool keep = false;
  return keep;
}

// A value the store holds: text, or an integer that fits 64 bits signed.
bool Readable(const Json& v) {
  if (v.is_string()) return true;
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX);
  return v.is_number_integer();
}

// Moves the settings file aside; false (and the file is then left alone
// for good) when it cannot be moved.
bool KeepAside(const std::filesystem::path& path, const std::string& why) {
  DataFolder::WriteLock lock;
  std::string error = lock ? "" : lock.error();
  std::optional<std::filesystem::path> aside;
  if (lock) aside = MoveAsideAsDamaged(path, &error);
  if (!aside) {
    KeepFileUntouched() = true;
    Debug::LogError("settings file " + path.filename().string() + " " + why + ", and it could not be kept aside (" +
                    error + "): settings will not be saved this run");
    return false;
  }
  Debug::LogError("settings file " + why + ", kept as " + aside->filename().string());
  return true;
}
}  // namespace

bool Prefs::Save() {
  if (KeepFileUntouched()) {
    Debug::LogError("settings not saved: " + FilePath().filename().string() +
                    " holds values this game could not read and was not moved aside");
    return false;
  }
  Json j = Json::object();
  for (const auto& [k, v] : Store()) {
    if (auto* str = std::get_if<std::string>(&v)) j[k] = *str;
    else j[k] = std::get<std::int64_t>(v);
  }
  std::string error;
  DataFolder::WriteLock lock;
  if (!lock) error = lock.error();
  if (!lock || !WriteFileAtomically(FilePath(), j.dump(1, '\t'), 0600, &error)) {
    Debug::LogError("settings not saved: " + error);
    return false;
  }
  return true;
}

void Prefs::Reload() {
  auto& s = Store();
  s.clear();
  KeepFileUntouched() = false;
  auto path = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  auto text = Assets::ReadFile(path);
  std::string error;
  auto j = text ? TryParseJson(*text, &error) : std::nullopt;
  if (!j || !j->is_object()) {
    KeepAside(path, "unreadable (" + (!text ? std::string("cannot be read") : error.empty() ? "not an object" : error) + ")");
    return;
  }
  // Values of another kind (lists, objects, fractions, booleans) are not
  // dropped: the whole file is kept aside and the readable values go on.
  std::string unread;
  int unreadCount = 0;
  for (auto it = j->begin(); it != j->end(); ++it) {
    if (!Readable(*it)) {
      if (++unreadCount <= 5) unread += (unread.empty() ? "" : ", ") + it.key().substr(0, 64);
      continue;
    }
    if (it->is_string()) s[it.key()] = it->get<std::string>();
    else s[it.key()] = it->get<std::int64_t>();
  }
  if (unreadCount > 0)
    KeepAside(path, "holds " + std::to_string(unreadCount) + " value(s) of a kind the store does not keep (" + unread +
                        (unreadCount > 5 ? ", ..." : "") + ")");
}

}  // namespace engine
