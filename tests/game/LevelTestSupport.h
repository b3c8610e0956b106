#pragma once
// Fixtures for tests that build and play levels: the project's assets and
// tables, a save record, a main camera and the sound groups, with the
// shared gate lock open. TrackDataTest adds a small data set of its own in
// a temporary asset folder: the shipped level file plus the test's groups,
// and level and group rows that replace the shipped tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Tables.h"
#include "core/User.h"
#include "engine/app/FrameLoop.h"
#include "game/GameLevelMgr.h"
#include "game/LevelConfig/LevelGroupConfig.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelRunner.h"
#include "game/LevelTools/LevelSession.h"
#include "game/Parts/PartAdditionProp.h"
#include "tests/support/TestWorld.h"
#include "units/Player.h"

namespace tolvan::test {

class LevelTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    PartAdditionProp::GapTime = -1.0e9f;
    std::string error;
    ASSERT_TRUE(LevelSession::Prepare(&error)) << error;
  }

  GameLevelMgr* mgr() { return GameLevelMgr::Instance(); }
  Player* squad() { return GameLevelMgr::Instance()->Own.get(); }
  UnitData* run() { return squad() ? squad()->Data() : nullptr; }
  GameData& save() { return User::Instance()->Data(); }
  // Frames of 1/60 s until pred holds (at most maxFrames); whether it held.
  template <class Pred>
  bool RunUntil(Pred pred, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      engine::FrameLoop::RunFrame(1.0 / 60.0);
    }
    return pred();
  }
};

// Rows and records for a test's own data set.
inline LevelTable MakeLevelRow(int id, int type, int groups, std::vector<int> starts, std::vector<int> ends) {
  LevelTable l;
  l.ID = id;
  l.LevelType = type;
  l.GroupNumber = groups;
  l.StarGroup = std::move(starts);
  l.EndGroup = std::move(ends);
  return l;
}

inline GroupTable MakeGroupRow(int id, std::vector<int> pre, std::vector<int> post, std::vector<std::string> names) {
  GroupTable g;
  g.ID = id;
  g.Pre = std::move(pre);
  g.Post = std::move(post);
  g.ResGroupName = std::move(names);
  return g;
}

// A group of the given length and height step with its road pieces.
inline LevelGroupConfig MakeGroup(const std::string& name, float length, int layer) {
  LevelGroupConfig g;
  g.GroupName = name;
  g.Length = length;
  g.Layer = layer;
  for (float z = 0; z < length; z += 15) {
    PartRoadConfig& road = g.PartRoadLst.emplace_back();
    road.ResName = "road_15";
    road.Pos = {0, 0, z};
    road.layerEnum = LayerEnum::Plane;
  }
  return g;
}

class TrackDataTest : public LevelTest {
 protected:
  // The test's data: rows replace the shipped level and group tables (the
  // shipped rows stay unless replaced); groups join the shipped level file.
  virtual void Describe(std::vector<LevelTable>& levels, std::vector<GroupTable>& groups,
                        std::vector<LevelGroupConfig>& configs) = 0;

  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    dataAssets = MakeTempDir("track-data");
    std::vector<LevelTable> levels;
    std::vector<GroupTable> groups;
    std::vector<LevelGroupConfig> configs;
    Describe(levels, groups, configs);

    LevelGroupConfigList list;
    auto shipped = engine::Assets::ReadFile(SourceDir() / "assets/LevelConfig/LevelGroup.json");
    if (shipped) LevelGroupConfigList::FromText(*shipped, list);
    for (auto& c : configs) list.lst.insert(list.lst.begin(), c);
    std::filesystem::create_directories(dataAssets / "LevelConfig");
    std::filesystem::create_directories(dataAssets / "Cfg");
    std::ofstream(dataAssets / "LevelConfig/LevelGroup.json") << list.ToText();

    TableList<LevelTable> levelTable;
    ReadShipped("LevelTable", levelTable);
    Merge(levelTable.tables, levels);
    std::ofstream(dataAssets / "Cfg/LevelTable.json") << engine::ToJsonText(levelTable);
    TableList<GroupTable> groupTable;
    ReadShipped("GroupTable", groupTable);
    Merge(groupTable.tables, groups);
    std::ofstream(dataAssets / "Cfg/GroupTable.json") << engine::ToJsonText(groupTable);
    return {dataAssets};
  }

  void TearDown() override {
    LevelTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dataAssets, ec);
  }

  std::filesystem::path dataAssets;

 private:
  template <class T>
  static void ReadShipped(const char* name, TableList<T>& out) {
    auto text = engine::Assets::ReadFile(SourceDir() / "assets/Cfg" / (std::string(name) + ".json"));
    if (text) engine::TryFromJsonText(*text, out);
  }
  template <class T>
  static void Merge(std::vector<T>& rows, const std::vector<T>& mine) {
    for (const T& row : mine) {
      std::erase_if(rows, [&](const T& r) { return r.ID == row.ID; });
      rows.push_back(row);
    }
  }
};

}  // namespace tolvan::test
