// Level assembly: which groups a level uses, where they stand, the walls
// and basins made from their height steps, the dressing of the end group,
// the squad's place and the teardown of the previous level.

#include <algorithm>
#include <string>
#include <vector>

#include "core/Pool.h"
#include "engine/log/Debug.h"
#include "engine/render/RenderSettings.h"
#include "engine/assets/Resources.h"
#include "game/Parts/PartJump.h"
#include "game/Parts/PartNPC.h"
#include "game/Parts/PartSkin.h"
#include "game/Parts/PartWall.h"
#include "tests/game/LevelTestSupport.h"
#include "units/EffectParam.h"

using namespace engine;
using tolvan::test::MakeGroup;
using tolvan::test::MakeGroupRow;
using tolvan::test::MakeLevelRow;

namespace {

class AssemblyTest : public tolvan::test::TrackDataTest {
 protected:
  void Describe(std::vector<LevelTable>& levels, std::vector<GroupTable>& groups,
                std::vector<LevelGroupConfig>& configs) override {
    // 900: four groups whose height steps are 2, -3, 0, 4.
    levels.push_back(MakeLevelRow(900, 1, 4, {9001}, {9004}));
    groups.push_back(MakeGroupRow(9001, {}, {9002}, {"T_A"}));
    groups.push_back(MakeGroupRow(9002, {9001}, {9003}, {"T_B"}));
    groups.push_back(MakeGroupRow(9003, {9002}, {9004}, {"T_C"}));
    groups.push_back(MakeGroupRow(9004, {9003}, {}, {"T_D"}));
    configs.push_back(MakeGroup("T_A", 30, 2));
    configs.push_back(MakeGroup("T_B", 30, -3));
    LevelGroupConfig c = MakeGroup("T_C", 30, 0);
    c.PartWallLst.emplace_back().ResName = "wall";  // laid out in the editor; a flat group has no wall
    PartNPCConfig& npc = c.PartNPCLst.emplace_back();
    npc.ResName = "npc";
    npc.Pos = {0, 1.5f, 10};
    PartJumpConfig& pad = c.PartJumpLst.emplace_back();
    pad.ResName = "jump";
    pad.Pos = {1.1f, 0, 20};
    pad.Value = 2;
    configs.push_back(c);
    configs.push_back(MakeGroup("T_D", 12, 4));

    // 901 / 902: three groups, with one joining candidate and with two.
    levels.push_back(MakeLevelRow(901, 1, 3, {9101}, {9104}));
    levels.push_back(MakeLevelRow(902, 1, 3, {9101}, {9105}));
    levels.push_back(MakeLevelRow(903, 3, 3, {9101}, {9104}));  // a challenge level
    groups.push_back(MakeGroupRow(9101, {}, {9102, 9103}, {"T_S"}));
    groups.push_back(MakeGroupRow(9102, {9101}, {9104, 9105}, {"T_J1"}));
    groups.push_back(MakeGroupRow(9103, {9101}, {9105}, {"T_J2"}));
    groups.push_back(MakeGroupRow(9104, {9102}, {}, {"T_E1"}));
    groups.push_back(MakeGroupRow(9105, {9102, 9103}, {}, {"T_E2"}));
    for (const char* name : {"T_S", "T_J1", "T_J2", "T_E1", "T_E2"}) configs.push_back(MakeGroup(name, 15, 0));

    // 904: a group name the level file does not have; 905: a start group without a row.
    levels.push_back(MakeLevelRow(904, 1, 2, {9201}, {9104}));
    groups.push_back(MakeGroupRow(9201, {}, {}, {"T_missing"}));
    levels.push_back(MakeLevelRow(905, 1, 2, {9999}, {9104}));
  }

  std::vector<std::string> GroupNames() {
    std::vector<std::string> names;
    for (const auto& g : mgr()->placedGroups()) names.push_back(g.name);
    return names;
  }
  const GameLevelMgr::PlacedGroup* Group(const std::string& name) {
    for (const auto& g : mgr()->placedGroups())
      if (g.name == name) return &g;
    return nullptr;
  }
  PartWall* WallOf(const std::string& name) {
    const auto* g = Group(name);
    if (!g) return nullptr;
    for (const auto& p : g->parts)
      if (auto* w = dynamic_cast<PartWall*>(p.get())) return w;
    return nullptr;
  }
};

}  // namespace

TEST_F(AssemblyTest, GroupsStandAtTheirRunningHeightsWithWallsAndABasin) {
  ASSERT_TRUE(mgr()->LoadLevel(900));
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"T_A", "T_B", "T_C", "T_D", "end_1"}));
  struct Expect {
    const char* name;
    float z, y;
    bool wall;
  };
  const Expect expected[] = {{"T_A", 0, 0, true}, {"T_B", 30, 2, true}, {"T_C", 60, -1, false},
                             {"T_D", 90, -1, true}, {"end_1", 102, 3, false}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    const auto* g = Group(e.name);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->z, e.z);
    EXPECT_FLOAT_EQ(g->y, e.y);
    EXPECT_EQ(g->wall.has_value(), e.wall);
    EXPECT_EQ(WallOf(e.name) != nullptr, e.wall);
  }
  EXPECT_FLOAT_EQ(mgr()->endZ(), 162);

  // Up 2 with no drop before it, down 3: no basin.
  EXPECT_EQ(Group("T_A")->wall->Cost, 2);
  EXPECT_FALSE(Group("T_A")->wall->Water);
  EXPECT_EQ(Group("T_B")->wall->Cost, -3);
  EXPECT_FALSE(Group("T_B")->wall->Water);
  // Up 4 after the drop of 3: a basin 3 deep over the group's length, at its far end.
  const PartWallConfig& basin = *Group("T_D")->wall;
  EXPECT_EQ(basin.Cost, 4);
  EXPECT_TRUE(basin.Water);
  EXPECT_FLOAT_EQ(basin.WaterY, -3);
  EXPECT_FLOAT_EQ(basin.Length, 12);
  EXPECT_EQ(basin.Pos, (Vector3{0, 0, 12}));
  // The list held in memory now has the generated wall, not the editor's.
  ASSERT_EQ(mgr()->groupList()->GetConfig("T_C")->PartWallLst.size(), 0u);
  ASSERT_EQ(mgr()->groupList()->GetConfig("T_D")->PartWallLst.size(), 1u);

  RunFrames(1);  // parts start
  PartWall* wall = WallOf("T_D");
  ASSERT_NE(wall, nullptr);
  ASSERT_EQ(wall->waterTiles().size(), 2u);
  EXPECT_EQ(wall->waterTiles()[0]->transform()->localPosition(), (Vector3{0, 3, 2.5f}));
  EXPECT_EQ(wall->waterTiles()[1]->transform()->localPosition(), (Vector3{0, 3, 7.5f}));
  EXPECT_EQ(wall->waterTiles()[0]->transform()->localScale(), (Vector3{1, 3, 1}));
}

TEST_F(AssemblyTest, TheSquadStandsAtTheStartOfTheBuiltTrack) {
  ASSERT_TRUE(mgr()->LoadLevel(900));
  Player* p = squad();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(run(), nullptr);
  EXPECT_EQ(p->transform()->position(), (Vector3{0, 0.1f, 2}));
  EXPECT_EQ(p->endPos(), (Vector3{0, 0, 162}));
  EXPECT_FLOAT_EQ(run()->Speed, 8.5f);
  EXPECT_EQ(run()->Life, 1);
  EXPECT_EQ(run()->ID, save().SkinSelectID);
  // The start road lies in front of the first group, without a record.
  PartBase* first = mgr()->allParts().front().get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ResName, "road_15");
  EXPECT_EQ(first->transform()->localPosition(), (Vector3{0, 0, -15}));
  EXPECT_EQ(mgr()->LevelRoot()->name, "Level_900");
  EXPECT_EQ(mgr()->LevelRoot()->transform()->parent(), GameMain::Instance()->transform());
}

TEST_F(AssemblyTest, TheJoiningGroupIsTheOneCandidateOrLeftOut) {
  struct Case {
    int level;
    std::vector<std::string> groups;
    bool logged;
  };
  const Case cases[] = {{901, {"T_S", "T_J1", "T_E1", "end_1"}, false},
                        {902, {"T_S", "T_E2", "end_1"}, true},
                        {903, {"T_S", "T_J1", "T_E1", "end_step"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    LogCapture log;
    ASSERT_TRUE(mgr()->LoadLevel(c.level));
    EXPECT_EQ(GroupNames(), c.groups);
    EXPECT_EQ(log.Contains(" 终点组 合前置组 重复的组名异常"), c.logged);
    EXPECT_TRUE(log.Contains("levelID  " + std::to_string(c.level)));
  }
}

TEST_F(AssemblyTest, FinishAndDressingFollowTheLevelType) {
  struct Case {
    int level;
    int endGroupID;
    const char* finish;
    int dressedBy;
  };
  const Case cases[] = {{901, 4, "end_4", 4}, {903, 4, "end_step", 20}, {901, 7, "end_7", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    save().EndGroupID = c.endGroupID;
    ASSERT_TRUE(mgr()->LoadLevel(c.level));
    EXPECT_EQ(GroupNames().back(), c.finish);
    ASSERT_NE(mgr()->endGroupTable(), nullptr);
    const EndGroupTable& row = *mgr()->endGroupTable();
    EXPECT_EQ(row.ID, c.dressedBy);
    EXPECT_EQ(RenderSettings::fogColor, GameLevelMgr::ParseColour(row.FogColor));
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 300);
    EXPECT_EQ(RenderSettings::skybox().GetColor("_Tint"), GameLevelMgr::ParseColour(row.SkyColor));
    ASSERT_NE(mgr()->decoration(), nullptr);
    EXPECT_EQ(mgr()->decoration()->name, row.DecorateRes);
    EXPECT_EQ(mgr()->decoration()->transform()->position(), Vector3::zero());
  }
  EXPECT_EQ(mgr()->ThreatLevel(), false);
  EXPECT_EQ(mgr()->GeneralLevel(), true);
}

TEST_F(AssemblyTest, ColoursParseAfterAHashOrAreTransparentBlack) {
  struct Case {
    const char* text;
    Color colour;
  };
  const Case cases[] = {{"FF0000", {1, 0, 0, 1}},
                        {"00FF0080", {0, 1, 0, 128.0f / 255.0f}},
                        {"zz", Color::clear()},
                        {"", Color::clear()},
                        {"#FF0000", Color::clear()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Color got = GameLevelMgr::ParseColour(c.text);
    EXPECT_NEAR(got.r, c.colour.r, 1e-3);
    EXPECT_NEAR(got.g, c.colour.g, 1e-3);
    EXPECT_NEAR(got.b, c.colour.b, 1e-3);
    EXPECT_NEAR(got.a, c.colour.a, 1e-3);
  }
}

TEST_F(AssemblyTest, ALevelThatCannotBeBuiltSaysWhyAndBuildsNothing) {
  struct Case {
    int level;
    const char* error;
  };
  const Case cases[] = {{777, "关卡数据为空 levelID:777"}, {904, " 没有这个组 T_missing"}, {905, "group table has no row 9999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    LogCapture log;
    EXPECT_FALSE(mgr()->LoadLevel(c.level));
    EXPECT_TRUE(log.Contains(c.error));
    RunFrames(1);  // nothing left half-built crashes a frame
  }
  // The next good level builds as usual.
  EXPECT_TRUE(mgr()->LoadLevel(901));
}

TEST_F(AssemblyTest, TheNextLoadTearsTheLevelDownAndKeepsThePoolAndTheFinishState) {
  ASSERT_TRUE(mgr()->LoadLevel(900));
  RunFrames(1);
  Ref<GameObject> oldRoot = mgr()->LevelRoot();
  std::vector<Ref<PartBase>> oldParts = mgr()->allParts();
  size_t tilesIdle = Pool::Instance()->IdleCount("Effect/water");
  // A pick-up's sparkle still playing under a part when the level goes.
  GameObject* sparkle =
      PartBase::SpawnEffect("effect_diamond", oldParts.front()->transform(), oldParts.front()->transform()->position());
  ASSERT_NE(sparkle, nullptr);
  size_t sparklesIdle = Pool::Instance()->IdleCount("Effect/effect_diamond");
  mgr()->Cur = 3;
  mgr()->Total = 7;
  mgr()->NextActiveIndex = 5;

  ASSERT_TRUE(mgr()->LoadLevel(901));
  EXPECT_FALSE(oldRoot);
  for (const auto& part : oldParts) EXPECT_FALSE(part);
  // The two water tiles went back to the pool.
  EXPECT_EQ(Pool::Instance()->IdleCount("Effect/water"), tilesIdle + 2);
  // So did the sparkle, without its old clock.
  EXPECT_EQ(Pool::Instance()->IdleCount("Effect/effect_diamond"), sparklesIdle + 1);
  // The pool hands out its oldest idle copy first: the sparkle comes after
  // the ones idle before it.
  GameObject* again = nullptr;
  for (size_t i = 0; i <= sparklesIdle && again != sparkle; ++i) again = Pool::Instance()->Get("Effect/effect_diamond");
  ASSERT_EQ(again, sparkle);
  EXPECT_FLOAT_EQ(again->GetComponent<EffectParam>()->elapsed(), 0);
  EXPECT_EQ(mgr()->LevelRoot()->name, "Level_901");
  EXPECT_FLOAT_EQ(mgr()->Cur, 3);
  EXPECT_FLOAT_EQ(mgr()->NextActiveIndex, 5);
  RunFrames(1);
  EXPECT_FLOAT_EQ(mgr()->Total, 7);  // end_1 has seven models
}

TEST_F(AssemblyTest, ThePoolIsWarmedOnceForAFullSquadAndWhatTheLevelTakes) {
  ASSERT_TRUE(mgr()->LoadLevel(901));
  EXPECT_TRUE(mgr()->preLoaded());
  Pool* pool = Pool::Instance();
  // One copy of what a run takes one at a time, and of other skins' members.
  const int skin = User::Instance()->Data().SkinSelectID;
  for (const std::string path : {"Effect/effect_jump", "LevelPrefab/endmodel", "SoundRes"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(pool->IdleCount(path), 1u);
  }
  for (int other : {2, 6}) {
    if (other == skin) continue;
    EXPECT_EQ(pool->IdleCount("Player/monster_" + std::to_string(other)), 1u) << "skin " << other;
  }
  // Enough for a whole run at its busiest: a full squad with a trail and a
  // death for each member, several gate and diamond effects at once.
  const size_t squad = GameLevelMgr::kPrewarmSquad, few = GameLevelMgr::kPrewarmFewEffects;
  const std::pair<std::string, size_t> many[] = {{"Player/monster_" + std::to_string(skin), squad},
                                                 {"Effect/effect_trail", squad},
                                                 {"Effect/effect_dead", squad},
                                                 {"Effect/effect_add", few},
                                                 {"Effect/effect_reduce", few},
                                                 {"Effect/effect_diamond", few}};
  for (const auto& [path, count] : many) {
    SCOPED_TRACE(path);
    EXPECT_EQ(pool->IdleCount(path), count);
  }
  // A mark for every member the level's walls can take.
  size_t marks = 0;
  for (const auto& part : mgr()->allParts())
    if (const auto* wall = dynamic_cast<const PartWall*>(part.get())) marks += static_cast<size_t>(std::max(wall->Cost, 0));
  EXPECT_GE(pool->IdleCount("Effect/effect_jiaoyin"), std::max<size_t>(marks, 1));
  // The squad is in use now; the warm-up is not repeated.
  EXPECT_EQ(pool->IdleCount("Player/player_1"), 0u);
  ASSERT_TRUE(mgr()->LoadLevel(901));
  EXPECT_EQ(pool->IdleCount("Effect/effect_add"), few);
}

// A boot reads the level configuration and warms the pool ahead of the
// first level; that level then reads nothing again.
TEST_F(AssemblyTest, APreloadReadsTheConfigurationAndWarmsThePoolBeforeTheFirstLevel) {
  mgr()->SetGroupList(std::nullopt);
  mgr()->Preload();
  LevelGroupConfigList* list = mgr()->groupList();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->GetConfig("T_B"), nullptr);
  EXPECT_TRUE(mgr()->preLoaded());
  EXPECT_EQ(Pool::Instance()->IdleCount("Effect/effect_add"), GameLevelMgr::kPrewarmFewEffects);
  EXPECT_EQ(Pool::Instance()->IdleCount("Player/player_1"), 1u);
  mgr()->Preload();  // a second call changes nothing
  EXPECT_EQ(mgr()->groupList(), list);
  EXPECT_EQ(Pool::Instance()->IdleCount("Effect/effect_add"), GameLevelMgr::kPrewarmFewEffects);

  ASSERT_TRUE(mgr()->LoadLevel(900));
  EXPECT_EQ(mgr()->groupList(), list);
  EXPECT_EQ(mgr()->placedGroups().size(), 5u);  // four groups and the finish
  EXPECT_EQ(Pool::Instance()->IdleCount("Effect/effect_add"), GameLevelMgr::kPrewarmFewEffects);
  EXPECT_EQ(Pool::Instance()->IdleCount("Player/player_1"), 0u);
}

TEST_F(AssemblyTest, ANewSkinRebuildsTheSquadInThatSkin) {
  ASSERT_TRUE(mgr()->LoadLevel(901));
  Ref<Player> first = squad();
  ASSERT_TRUE(mgr()->LoadLevel(901));
  EXPECT_EQ(squad(), first.get());
  EXPECT_EQ(squad()->MonsterCount(), 1);
  save().SkinSelectID = 3;
  ASSERT_TRUE(mgr()->LoadLevel(901));
  ASSERT_NE(squad(), nullptr);
  EXPECT_EQ(run()->ID, 3);
  EXPECT_EQ(squad()->MonsterCount(), 1);
  EXPECT_EQ(squad()->curMonster()->gameObject()->name, "monster_3");
  // The squad object of the old skin went through the pool: none is left over.
  EXPECT_EQ(Pool::Instance()->IdleCount("Player/player_1"), 0u);
  EXPECT_EQ(squad()->transform()->parent(), GameMain::Instance()->transform());
}

TEST_F(AssemblyTest, SkinChangeShowsTheSkinOnEveryRecruit) {
  ASSERT_TRUE(mgr()->LoadLevel(900));
  RunFrames(1);
  std::vector<PartNPC*> recruits;
  for (const auto& p : mgr()->allParts())
    if (auto* npc = dynamic_cast<PartNPC*>(p.get())) recruits.push_back(npc);
  ASSERT_FALSE(recruits.empty());
  for (PartNPC* npc : recruits) EXPECT_EQ(npc->shownModel(), 1);
  mgr()->ChangeSceneSkin(2, false);
  for (PartNPC* npc : recruits) EXPECT_EQ(npc->shownModel(), 2);
  EXPECT_EQ(run()->ID, 1);  // the squad itself is not rebuilt
}

TEST_F(AssemblyTest, TheSkinPickupSwitchesSquadAndRecruitsButNotWaitingMembers) {
  ASSERT_TRUE(mgr()->LoadLevel(900));
  RunFrames(1);
  PartNPC* npc = nullptr;
  PartJump* pad = nullptr;
  for (const auto& p : mgr()->allParts()) {
    if (auto* n = dynamic_cast<PartNPC*>(p.get())) npc = n;
    if (auto* j = dynamic_cast<PartJump*>(p.get())) pad = j;
  }
  ASSERT_NE(npc, nullptr);
  ASSERT_NE(pad, nullptr);
  squad()->ChangeTeam(3);
  GameObject* copy = Instantiate(Resources::LoadPrefab("LevelPrefab/skin"), mgr()->LevelRoot()->transform());
  RunFrames(1);
  auto* skin = copy->GetComponent<PartSkin>();
  skin->TriggerEnter(*squad()->GetComponent<CapsuleCollider>());
  EXPECT_EQ(run()->ID, 2);
  EXPECT_EQ(squad()->curMonster()->gameObject()->name, "monster_2");
  EXPECT_EQ(run()->Life, 4);
  EXPECT_EQ(npc->shownModel(), 2);
  EXPECT_EQ(pad->waiting()[0]->name, "monster_1");
  EXPECT_FALSE(copy->activeSelf());
}

TEST_F(AssemblyTest, PauseStopsTheSquadAndTheRunStartsOnGameStart) {
  ASSERT_TRUE(mgr()->LoadLevel(901));
  mgr()->GameStart();
  EXPECT_EQ(run()->State, PlayerState::Move);
  RunFrames(30);
  float z = squad()->transform()->position().z;
  EXPECT_GT(z, 4);
  mgr()->GamePause(true);
  RunFrames(30);
  EXPECT_FLOAT_EQ(squad()->transform()->position().z, z);
  mgr()->GamePause(false);
  RunFrames(10);
  EXPECT_GT(squad()->transform()->position().z, z);
}

TEST_F(AssemblyTest, AReviveBringsALostSquadBackWhereItStoppedAndLeavesOtherRunsAlone) {
  ASSERT_TRUE(mgr()->LoadLevel(901));
  mgr()->GameStart();
  RunFrames(30);
  // A run that is not lost: nothing changes.
  mgr()->GameRevive(5);
  EXPECT_EQ(run()->Life, 1);
  // Lost where it stands.
  squad()->ChangeTeam(-1);
  ASSERT_TRUE(squad()->lost());
  Vector3 where = squad()->transform()->position();
  mgr()->GameRevive(5);
  EXPECT_EQ(run()->Life, 5);
  EXPECT_EQ(squad()->MonsterCount(), 5);
  EXPECT_EQ(run()->State, PlayerState::Move);
  EXPECT_NEAR(squad()->transform()->position().z, where.z, 1e-3);
  RunFrames(30);
  EXPECT_GT(squad()->transform()->position().z, where.z + 1);  // and the run goes on
}
