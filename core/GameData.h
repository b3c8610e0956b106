#pragma once
// The player's progress outside the chain layer: one record, stored as
// compact JSON with the keys in this order.

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/json/Json.h"

struct SkinData {
  int ID = 0;
  bool Active = false;
  TOLVAN_RECORD(SkinData, ID, Active)
};

struct ThreatData {
  int ID = 0;
  int LevelID = 0;
  bool FirstReward = false;
  ThreatData() = default;
  ThreatData(int id, int levelID, bool firstReward) : ID(id), LevelID(levelID), FirstReward(firstReward) {}
  TOLVAN_RECORD(ThreatData, ID, LevelID, FirstReward)
};

// a + b held to the range of int instead of overflowing.
inline int SaturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp(static_cast<long long>(a) + b, static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

struct GameData {
  bool OpenSound = true;
  bool OpenShake = true;
  std::vector<SkinData> Skins;
  int SkinSelectID = 1;
  int EndType = 1;
  int EndOldGroupID = 1;
  int EndGroupID = 1;
  int EndIndex = 0;
  bool AllUnLock = false;
  std::vector<ThreatData> Threats;
  int money = 0;
  int level = 1;

  // Money is added through here: a sum past the int range stays at its end.
  void AddMoney(int amount) { money = SaturatingAdd(money, amount); }

  TOLVAN_RECORD(GameData, OpenSound, OpenShake, Skins, SkinSelectID, EndType, EndOldGroupID, EndGroupID, EndIndex,
                AllUnLock, Threats, money, level)
};
