#include "engine/storage/ProtectedStore.h"

#include <map>

#include "engine/assets/Resources.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/Json.h"
#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"

namespace engine {

namespace {
struct State {
  bool loaded = false;
  crypto::Bytes key;
  std::map<std::string, std::string, std::less<>> values;
};
State& S() {
  static State s;
  return s;
}
std::filesystem::path KeyFile() { return DataFolder::Get() / "protected.key"; }
std::filesystem::path DataFile() { return DataFolder::Get() / "protected.bin"; }

bool LoadKey(State& s) {
  auto existing = Assets::ReadFile(KeyFile());
  if (existing && existing->size() == 32) {
    s.key.assign(existing->begin(), existing->end());
    return true;
  }
  std::string error;
  if (!DataFolder::Ensure(&error)) {
    Debug::LogError("protected store unavailable: " + error);
    return false;
  }
  if (existing) {
    // A damaged key cannot open the old data; keep both files aside.
    std::error_code ec;
    std::filesystem::rename(KeyFile(), KeyFile().string() + ".damaged", ec);
    std::filesystem::rename(DataFile(), DataFile().string() + ".damaged", ec);
    Debug::LogError("protected store key damaged; the old store was kept aside");
  }
  s.key = crypto::RandomBytes(32);
  std::string raw(s.key.begin(), s.key.end());
  if (!WriteFileAtomically(KeyFile(), raw, 0600, &error)) {
    Debug::LogError("protected store key not written: " + error);
    s.key.clear();
    return false;
  }
  return true;
}

void EnsureLoaded() {
  State& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  if (!LoadKey(s)) return;
  auto data = Assets::ReadFile(DataFile());
  if (!data) return;
  crypto::Bytes sealed(data->begin(), data->end());
  auto plain = crypto::AesGcmDecrypt(s.key, sealed);
  std::optional<Json> j = plain ? TryParseJson(*plain) : std::nullopt;
  if (!j || !j->is_object()) {
    std::error_code ec;
    std::filesystem::rename(DataFile(), DataFile().string() + ".damaged", ec);
    Debug::LogError("protected store unreadable; kept aside as protected.bin.damaged");
    return;
  }
  for (auto it = j->begin(); it != j->end(); ++it)
    if (it->is_string()) s.values[it.key()] = it->get<std::string>();
}

bool Persist() {
  State& s = S();
  if (s.key.size() != 32) {
    Debug::LogError("protected store unavailable: no key");
    return false;
  }
  Json j = Json::object();
  for (auto& [k, v] : s.values) j[k] = v;
  auto sealed = crypto::AesGcmEncrypt(s.key, j.dump());
  std::string error;
  if (!sealed || !WriteFileAtomically(DataFile(), std::string(sealed->begin(), sealed->end()), 0600, &error)) {
    Debug::LogError("protected store not written: " + error);
    return false;
  }
  return true;
}
}  // namespace

std::optional<std::string> ProtectedStore::Get(std::string_view key) {
  EnsureLoaded();
  auto& v = S().values;
  if (auto it = v.find(key); it != v.end()) return it->second;
  return std::nullopt;
}

bool ProtectedStore::Set(std::string_view key, std::string_view value) {
  EnsureLoaded();
  auto& v = S().values;
  auto it = v.find(key);
  std::optional<std::string> old;
  if (it != v.end()) old = it->second;
  v[std::string(key)] = std::string(value);
  if (Persist()) return true;
  // Keep memory and disk in step when the write fails.
  if (old) v[std::string(key)] = *old;
  else v.erase(std::string(key));
  return false;
}

bool ProtectedStore::Erase(std::string_view key) {
  EnsureLoaded();
  auto& v = S().values;
  auto it = v.find(key);
  if (it == v.end()) return true;
  std::string old = it->second;
  v.erase(it);
  if (Persist()) return true;
  v[std::string(key)] = old;
  return false;
}

void ProtectedStore::Reload() {
  S().loaded = false;
  S().values.clear();
  S().key.clear();
}

}  // namespace engine
