/*
 * Shows the user's level, money and end group in the component's fields and writes them back
 * through SetRecord. LoadLevel stores the record first and posts the enter-game message only if
 * that succeeded, so a refused value starts no level.
 */
#include "game/LevelTools/TestLevelMono.h"

#include "core/ReferencePool.h"
#include "core/User.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/storage/Prefs.h"
#include "game/GameMain.h"

TOLVAN_REGISTER_COMPONENT(TestLevelMono)

void TestLevelMono::OnEnable() {
  const GameData& data = User::Instance()->Data();
  levelID = data.level;
  money = data.money;
  groupID = data.EndGroupID;
}

bool TestLevelMono::SetRecord(std::optional<int> level, std::optional<int> newMoney, std::optional<int> endGroup) {
  // All values are checked before any is written, so a refusal leaves the record unchanged. An
  // absent value passes and keeps its field.
  if ((level && *level < 1) || (newMoney && *newMoney < 0) || (endGroup && *endGroup < 1)) return false;
  User* user = User::Instance();
  GameData& data = user->Data();
  if (level) data.level = *level;
  if (newMoney) data.money = *newMoney;
  if (endGroup) {
    // Setting the group already stored keeps EndIndex.
    if (data.EndGroupID != *endGroup) data.EndIndex = 0;
    data.EndGroupID = *endGroup;
  }
  user->save();
  return true;
}

void TestLevelMono::PostEnterGame() {
  auto* args = ReferencePool::Acquire<EventMsgArgs_EnterGame>();
  GameMain::Instance()->SendMessage(args->Fill(false, 0));
}

void TestLevelMono::LoadLevel() {
  if (levelID <= 0) return;
  if (!SetRecord(levelID, money, groupID)) {
    engine::Debug::LogError("TestLevelMono: money below 0 or end group below 1 is not stored");
    return;
  }
  PostEnterGame();
}

void TestLevelMono::RemoveGameData() {
  engine::Prefs::DeleteAll();
  engine::Prefs::Save();
  User::Instance()->load();
  engine::Debug::Log("stored settings wiped (the protected store is kept)");
}
