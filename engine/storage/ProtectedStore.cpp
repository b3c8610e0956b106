#include "engine/storage/ProtectedStore.h"

#include <map>

#include "engine/assets/Resources.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/Json.h"
#include "engine/log/Debug.h"
#include "engine/storage/DamagedCopy.h"
#include "engine/storage/DataFolder.h"

namespace engine {

namespace {
struct ProtectedState {
  bool loaded = false;
  // The files on disk could not be read nor moved aside: writing would
  // overwrite them, so the store stays read-only for this run.
  bool readOnly = false;
  crypto::Bytes key;
  std::map<std::string, std::string, std::less<>> values;
};
ProtectedState& ProtectedS() {
  static ProtectedState s;
  return s;
}
std::filesystem::path KeyFile() { return DataFolder::Get() / "protected.key"; }
std::filesystem::path DataFile() { return DataFolder::Get() / "protected.bin"; }

// Moves a file of the store aside; false when it stays in place.
bool KeepAside(const std::filesystem::path& file, std::string& kept) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  std::string error;
  auto aside = MoveAsideAsDamaged(file, &error);
  if (!aside) {
    kept += (kept.empty() ? "" : ", ") + file.filename().string() + " NOT moved (" + error + ")";
    return false;
  }
  kept += (kept.empty() ? "" : ", ") + aside->filename().string();
  return true;
}

bool ReadKey(ProtectedState& s) {
  auto existing = Assets::ReadFile(KeyFile());
  if (!existing || existing->size() != 32) return false;
  s.key.assign(existing->begin(), existing->end());
  return true;
}

bool LoadKey(ProtectedState& s) {
  std::error_code ec;
  if (ReadKey(s)) return true;
  if (!std::filesystem::exists(KeyFile(), ec) && !std::filesystem::exists(DataFile(), ec)) {
    // Nothing stored yet: the key is made on the first write (under the
    // folder's lock), so a process that only reads never makes one.
    return true;
  }
  DataFolder::WriteLock lock;
  if (!lock) {
    s.readOnly = true;
    Debug::LogError("protected store unavailable: " + lock.error());
    return false;
  }
  if (ReadKey(s)) return true;  // another process made it meanwhile
  // A damaged or missing key cannot open the data; keep both files aside.
  std::string kept;
  bool moved = KeepAside(KeyFile(), kept);
  moved = KeepAside(DataFile(), kept) && moved;
  if (!moved) {
    s.readOnly = true;
    Debug::LogError("protected store key damaged and the store could not be kept aside (" + kept +
                    "): the protected store is read-only this run");
    return false;
  }
  Debug::LogError("protected store key damaged; the old store was kept as " + kept);
  return true;
}

// Makes the key on the first write, under the folder's lock; a key that
// another process wrote meanwhile is used instead.
bool MakeKey(ProtectedState& s) {
  if (s.key.size() == 32) return true;
  std::string error;
  if (!DataFolder::Ensure(&error)) {
    Debug::LogError("protected store unavailable: " + error);
    return false;
  }
  if (ReadKey(s)) return true;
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
  ProtectedState& s = ProtectedS();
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
    DataFolder::WriteLock lock;
    std::string kept;
    if (!lock || !KeepAside(DataFile(), kept)) {
      s.readOnly = true;
      Debug::LogError("protected store unreadable and not moved aside (" + (lock ? kept : lock.error()) +
                      "): the protected store is read-only this run");
      return;
    }
    Debug::LogError("protected store unreadable; kept as " + kept);
    return;
  }
  for (auto it = j->begin(); it != j->end(); ++it)
    if (it->is_string()) s.values[it.key()] = it->get<std::string>();
}

bool Persist() {
  ProtectedState& s = ProtectedS();
  if (s.readOnly) {
    Debug::LogError("protected store not written: its files could not be read or kept aside");
    return false;
  }
  DataFolder::WriteLock lock;
  if (!lock) {
    Debug::LogError("protected store not written: " + lock.error());
    return false;
  }
  if (!MakeKey(s)) return false;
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
  auto& v = ProtectedS().values;
  if (auto it = v.find(key); it != v.end()) return it->second;
  return std::nullopt;
}

bool ProtectedStore::Set(std::string_view key, std::string_view value) {
  EnsureLoaded();
  auto& v = ProtectedS().values;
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
  auto& v = ProtectedS().values;
  auto it = v.find(key);
  if (it == v.end()) return true;
  std::string old = it->second;
  v.erase(it);
  if (Persist()) return true;
  v[std::string(key)] = old;
  return false;
}

void ProtectedStore::Reload() {
  ProtectedS().loaded = false;
  ProtectedS().readOnly = false;
  ProtectedS().values.clear();
  ProtectedS().key.clear();
}

}  // namespace engine
