#pragma once
// The rows of the game's tuning tables. Each table is a text asset under
// "Cfg/" holding {"tables": [row, ...]}; a row's keys are the field names
// below, a missing key leaves the field empty (0, "", []).

#include <string>
#include <vector>

#include "engine/json/Json.h"

// The whole content of a table file (rows) or of the mapping file (names).
template <class T>
struct TableList {
  std::vector<T> tables;
  TOLVAN_RECORD(TableList, tables)
};

// Every row has an integer key, unique within its table.
struct TableDataBase {
  int ID = 0;
  TOLVAN_RECORD(TableDataBase, ID)
};

// One level: its type and how its track is assembled from groups.
struct LevelTable : TableDataBase {
  int LevelType = 0;  // 1 normal, 2 diamond, 3 challenge
  int GroupNumber = 0;
  std::vector<int> StarGroup;
  std::vector<int> EndGroup;
  TOLVAN_RECORD_DERIVED(LevelTable, TableDataBase, LevelType, GroupNumber, StarGroup, EndGroup)
};

// One group of track parts; Pre and Post link the groups into a graph.
struct GroupTable : TableDataBase {
  std::vector<int> Pre;
  std::vector<int> Post;
  std::vector<std::string> ResGroupName;
  TOLVAN_RECORD_DERIVED(GroupTable, TableDataBase, Pre, Post, ResGroupName)
};

// One end group: the scenery and colours that dress its levels.
struct EndGroupTable : TableDataBase {
  std::string DecorateRes;
  std::string SkyColor;        // hexadecimal digits without "#"
  std::string FogColor;        // same form
  std::string FogColorCamera;  // same form
  TOLVAN_RECORD_DERIVED(EndGroupTable, TableDataBase, DecorateRes, SkyColor, FogColor, FogColorCamera)
};

// One challenge entry.
struct SpecialLevelTable : TableDataBase {
  int RequireLevel = 0;
  int FirstReward = 0;
  int HumanNumber = 0;
  int LevelID = 0;
  TOLVAN_RECORD_DERIVED(SpecialLevelTable, TableDataBase, RequireLevel, FirstReward, HumanNumber, LevelID)
};

// A free parameter; its reader converts the text.
struct ParamTable : TableDataBase {
  std::string Value;
  TOLVAN_RECORD_DERIVED(ParamTable, TableDataBase, Value)
};

// The skin price list.
struct SkinShopTable : TableDataBase {
  int life = 0;
  int cost = 0;
  int video = 0;
  TOLVAN_RECORD_DERIVED(SkinShopTable, TableDataBase, life, cost, video)
};

// Parameter ids.
inline constexpr int kParamInterstitialGap = 2;
