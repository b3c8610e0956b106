#pragma once
// Builds the world of one level and holds the level's shared state.
//
// LoadLevel chooses the level's groups from the tables, lays them end to
// end along z (each raised or lowered by the height steps before it),
// creates every track part from the level configuration, adds a wall where
// the height changes, dresses the scene with the colours and scenery of the
// current end group and puts the squad at the start. Every object of a
// level hangs under the game flow controller's object (GameMain).

#include <optional>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/Tables.h"
#include "game/LevelConfig/LevelGroupConfig.h"
#include "game/Parts/PartBase.h"
#include "units/PlayerDefine.h"

class Player;

class GameLevelMgr : public MonoSingleton<GameLevelMgr> {
  TOLVAN_COMPONENT(GameLevelMgr, MonoSingleton<GameLevelMgr>)
 public:
  // One group as it was laid out, for tools and tests.
  struct PlacedGroup {
    std::string name;
    float z = 0;
    float y = 0;
    float length = 0;
    int layer = 0;
    std::optional<PartWallConfig> wall;
    std::vector<engine::Ref<PartBase>> parts;
  };

  // The squad; kept across levels, replaced when the selected skin changes.
  engine::Ref<Player> Own;
  // Finish progress: the end index reached on the end animals (the squad writes it).
  float Cur = 0;
  // Number of end models of the level's end animal part (that part writes it).
  float Total = 0;
  // Highest end group id of the end group table (the game flow writes it).
  int MaxEndGroup = 0;
  // End group shown by the success screen's icon (the squad writes it).
  int NextActiveIndex = 0;

  void Awake() override;

  // Builds level levelID; false (with the reason logged) when it cannot be
  // built: no level row, or a group the tables or the file do not have.
  bool LoadLevel(int levelID);
  void GameStart();
  void GamePause(bool pause);
  void GameOver();
  void GameRevive(int lift);
  // Rebuilds the squad for the selected skin when includePlayer, then shows
  // skin id on every recruit of the level.
  void ChangeSceneSkin(int id, bool includePlayer);

  bool GeneralLevel() const { return m_levelTable && m_levelTable->LevelType == 1; }
  bool DiamondLevel() const { return m_levelTable && m_levelTable->LevelType == 2; }
  bool ThreatLevel() const { return m_levelTable && m_levelTable->LevelType == 3; }

  // A uniformly random element; 0 / "" for an empty list.
  static int GetGroupID(const std::vector<int>& groupIDs);
  static std::string GetGroupName(const std::vector<std::string>& group);

  // The loaded level's row, or null when the id was not found.
  const LevelTable* levelTable() const { return m_levelTable ? &*m_levelTable : nullptr; }
  // Parent of every group object of the loaded level ("Level_" + id).
  engine::GameObject* LevelRoot() const { return m_levelRoot.get(); }
  const EndGroupTable* endGroupTable() const { return m_endGroupTable ? &*m_endGroupTable : nullptr; }
  // Length of the whole track.
  float endZ() const { return m_endZ; }
  // Every live part of the level in creation order (the start road first).
  const std::vector<engine::Ref<PartBase>>& allParts() const { return m_allPart; }
  const std::vector<PlacedGroup>& placedGroups() const { return m_placed; }
  // Height of the lowest road of the loaded level (0 for the start road).
  float LowestRoadY() const;
  engine::GameObject* decoration() const { return m_decorateGO.get(); }
  // The parsed level configuration (loaded on the first level load).
  LevelGroupConfigList* groupList() { return m_groupLst ? &*m_groupLst : nullptr; }
  // Replaces the level configuration (tools and tests); none reads the file again.
  void SetGroupList(std::optional<LevelGroupConfigList> list) { m_groupLst = std::move(list); }
  bool preLoaded() const { return m_preLoad; }

  // The first level load's one-off work, done ahead of it: reads the level
  // configuration and warms the pool (PreLoad). A boot calls it while its
  // opening screen shows; the first LoadLevel then costs what any later one
  // does. Calling it again, or after a level was loaded, does nothing more.
  void Preload();
  // The pool warm-up: one copy of every pooled effect, member and the
  // squad, and of what a run takes many of at once: a full squad of the
  // selected skin (kPrewarmSquad), a trail and a death effect for each
  // member, kPrewarmFewEffects of the gates' and diamonds' effects, audio
  // sources for kPrewarmSounds effect sounds, and tween slots for them all. Each level load tops it up and adds a wall
  // mark for every member the level's walls and boxes can take and a cost
  // label for every end model.
  static constexpr size_t kPrewarmSquad = PlayerDefine::MaxLife + 8;
  static constexpr size_t kPrewarmFewEffects = 8;
  static constexpr size_t kPrewarmTweens = 4 * kPrewarmSquad + 128;
  static constexpr size_t kPrewarmSounds = 16;  // effect sounds playing at once
  void PreLoad();
  // Builds the track of the loaded level row; false when a group is missing.
  bool LoadPrefab();
  void LoadPlayer(bool changeSkin);

  // The colour of an end group column ("#" put in front); transparent black
  // when it does not parse.
  static engine::Color ParseColour(const std::string& text);

 private:
  // Children the level root has room for from the start.
  static constexpr std::size_t kLevelRootChildren = 512;
  // Children a group has room for beyond its parts.
  static constexpr std::size_t kGroupEffectRoom = 64;
  // Idle copies in the pool for what any run takes at most (PreLoad), and
  // for what this level's run takes (LoadLevel).
  void PrewarmPool();
  void PrewarmLevelPool();
  // Reads the level configuration unless it is already held.
  void LoadGroupList();
  void ApplyEndGroup(const EndGroupTable& row);
  void SetDecoration(const std::string& res);
  engine::Transform* GameRoot() const;
  template <class PartClass, class RecordClass>
  void CreatePrefab(const std::vector<RecordClass>& records, engine::GameObject* group, PlacedGroup& placed);

  std::optional<LevelTable> m_levelTable;
  engine::Ref<engine::GameObject> m_levelRoot;
  std::optional<EndGroupTable> m_endGroupTable;
  bool m_preLoad = false;
  std::vector<engine::Ref<PartBase>> m_allPart;
  std::vector<PlacedGroup> m_placed;
  engine::Ref<engine::GameObject> m_decorateGO;
  std::optional<LevelGroupConfigList> m_groupLst;
  float m_endZ = 0;
  int m_ownSkin = 0;  // the skin the squad object was made for
};
