#include "core/User.h"

#include <chrono>

#include "core/Project.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"

TOLVAN_REGISTER_COMPONENT(User)

void User::Awake() {
  MonoSingleton<User>::Awake();
  if (!IsInstance()) return;
  load();
}

std::string User::_key() const { return Project::Instance().Setting.GameName + "_SAVE_DATA"; }

namespace {
// Keeps an unreadable save so nothing the player had is lost.
void KeepCorruptSave(const std::string& key, const std::string& text) {
  auto dir = engine::DataFolder::Get() / "corrupt";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  auto file = dir / (key + "-" + std::to_string(stamp) + ".txt");
  std::string error;
  if (!engine::WriteFileAtomically(file, text, 0600, &error))
    engine::Debug::LogError("unreadable save record could not be kept: " + error);
  else
    engine::Debug::LogError("unreadable save record kept as " + file.string());
}
}  // namespace

void User::load() {
  const std::string key = _key();
  const std::string fresh = engine::ToJsonText(GameData{});
  std::string text = engine::Prefs::GetString(key, fresh);
  if (text.empty()) text = fresh;
  GameData data;
  std::string error;
  if (!engine::TryFromJsonText(text, data, &error)) {
    engine::Debug::LogError("save record " + key + " is not readable (" + error + "); starting fresh");
    KeepCorruptSave(key, text);
    data = GameData{};
  }
  _data = std::move(data);
}

void User::save() {
  engine::Prefs::SetString(_key(), engine::ToJsonText(_data));
  engine::Prefs::Save();
}

void User::Clear() {
  engine::Prefs::SetString(_key(), engine::ToJsonText(GameData{}));
  engine::Prefs::Save();
}
