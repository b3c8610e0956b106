#include "core/User.h"

#include <cctype>
#include <optional>
#include <vector>

#include "core/Project.h"
#include "core/TableDataMgr.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/storage/DamagedCopy.h"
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
// Keeps a stored record the game could not take as it was, so nothing the
// player had is lost: corrupt/<key>.corrupt-<time>-<n> in the data folder.
void KeepCorruptSave(const std::string& key, const std::string& text) {
  std::string name;
  for (char c : key) name += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
  std::string error;
  engine::DataFolder::WriteLock lock;
  std::optional<std::filesystem::path> kept;
  if (!lock) error = lock.error();
  else kept = engine::WriteDamagedCopy(engine::DataFolder::Get() / "corrupt" / name, text, &error);
  if (!kept)
    engine::Debug::LogError("the save record could not be kept: " + error);
  else
    engine::Debug::LogError("the save record as stored was kept as " + kept->string());
}
// Values that would break the game are replaced: a table id that names no
// row by the table's first row, a level counter below 1 by 1. Table ids are
// checked once the tables are read (the game flow loads the record again
// after reading them). Returns a line for each value replaced.
std::vector<std::string> KeepInRange(GameData& d) {
  std::vector<std::string> fixes;
  if (d.level <= 0) {
    fixes.push_back("level " + std::to_string(d.level) + " is below 1; counting it as 1");
    d.level = 1;
  }
  const TableDataMgr* tables = TableDataMgr::Existing();
  if (!tables || !tables->IsReady()) return fixes;
  const auto& groups = tables->GetValues<EndGroupTable>();
  if (!groups.empty() && !tables->GetValue<EndGroupTable>(d.EndGroupID)) {
    fixes.push_back("EndGroupID " + std::to_string(d.EndGroupID) + " is not in the end group table; using " +
                    std::to_string(groups.front().ID) + " from its start");
    d.EndGroupID = groups.front().ID;
    d.EndIndex = 0;  // the index counted models of the group that is gone
  }
  const auto& skins = tables->GetValues<SkinShopTable>();
  if (!skins.empty() && !tables->GetValue<SkinShopTable>(d.SkinSelectID)) {
    fixes.push_back("SkinSelectID " + std::to_string(d.SkinSelectID) + " is not in the skin table; using " +
                    std::to_string(skins.front().ID));
    d.SkinSelectID = skins.front().ID;
  }
  return fixes;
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
  } else if (std::vector<std::string> fixes = KeepInRange(data); !fixes.empty()) {
    // The record as stored is kept before anything of it is replaced.
    KeepCorruptSave(key, text);
    for (const std::string& f : fixes) engine::Debug::LogError("save record " + key + ": " + f);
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
