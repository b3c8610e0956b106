// Walls and basins, jump pads, recruits, and the plain parts: skin pickup,
// video gate, general goods, areas and the layers of parts.

#include <string>

#include "core/Pool.h"
#include "engine/log/Debug.h"
#include "engine/object/Layers.h"
#include "game/Parts/PartArea.h"
#include "game/Parts/PartGeneralGoods.h"
#include "game/Parts/PartJump.h"
#include "game/Parts/PartNPC.h"
#include "game/Parts/PartRoad.h"
#include "game/Parts/PartVideo.h"
#include "game/Parts/PartWall.h"
#include "monetisation/VideoADPlayMgr.h"
#include "tests/game/PartTestSupport.h"

using namespace engine;

namespace {

// Fixture for walls, jump pads and recruits. Wall, Jump and Recruit each fill in a record and
// spawn the part under the test's group. Most tests then report the touch themselves with
// TriggerEnter; the drop test lets the squad really run, because there the movement itself is
// checked.
class WallJumpTest : public tolvan::test::PartTest {
 protected:
  PartWall* Wall(int cost, bool water = false, float waterY = 0, float length = 0) {
    auto r = MakeRecord<PartWallConfig>("wall", {0, 0, 30});
    r.Cost = cost;
    r.Water = water;
    r.WaterY = waterY;
    r.Length = length;
    return Spawn<PartWall>(r);
  }
  PartJump* Jump(int value) {
    auto r = MakeRecord<PartJumpConfig>("jump", {1.1f, 0, 10});
    r.Value = value;
    return Spawn<PartJump>(r);
  }
  PartNPC* Recruit(Vector3 pos = {0, 1.5f, 12}) { return Spawn<PartNPC>(MakeRecord<PartNPCConfig>("npc", pos)); }
};

}  // namespace

TEST_F(WallJumpTest, TheWallBoardIsAsTallAsItsStepAndAFlatWallHides) {
  struct Case {
    int cost;
    bool shown;
  };
  // The board is scaled by the signed cost, so a drop of 2 gives a height of -2 and still shows.
  // Only a cost of 0 leaves nothing to see, and the part switches itself off.
  for (const Case& c : {Case{3, true}, Case{-2, true}, Case{0, false}}) {
    SCOPED_TRACE(c.cost);
    PartWall* wall = Wall(c.cost);
    EXPECT_EQ(wall->transform()->Find("target")->localScale(), (Vector3{1, static_cast<float>(c.cost), 0.1f}));
    EXPECT_EQ(wall->gameObject()->activeSelf(), c.shown);
  }
}

TEST_F(WallJumpTest, ABasinIsFilledWithTilesFiveUnitsApart) {
  struct Case {
    float length;
    size_t tiles;
  };
  // Only whole tiles are laid: 12 / 5 gives 2, and a basin of 4 gets none.
  for (const Case& c : {Case{12, 2}, Case{4, 0}, Case{5, 1}, Case{30, 6}}) {
    SCOPED_TRACE(c.length);
    PartWall* wall = Wall(4, true, -3, c.length);
    ASSERT_EQ(wall->waterTiles().size(), c.tiles);
    for (size_t i = 0; i < c.tiles; ++i) {
      Transform* t = wall->waterTiles()[i]->transform();
      EXPECT_EQ(t->parent(), group->transform());
      // The first tile is centred half a tile in, at 2.5, and the next ones follow 5 apart. A
      // WaterY of -3 gives both the height of the tile and its scale, each as 3.
      EXPECT_EQ(t->localPosition(), (Vector3{0, 3, 2.5f + 5.0f * static_cast<float>(i)}));
      EXPECT_EQ(t->localScale(), (Vector3{1, 3, 1}));
    }
    // The tiles hang under the group and not under the wall, so the wall has to hand them back
    // itself when it is destroyed. The idle count is read while they are in use.
    size_t idle = Pool::Instance()->IdleCount("Effect/water");
    wall->Destroy();
    EXPECT_EQ(Pool::Instance()->IdleCount("Effect/water"), idle + c.tiles);
  }
}

TEST_F(WallJumpTest, ClimbingAWallCostsItsHeightAndLiftsTheSquad) {
  struct Case {
    int squadSize, cost, left;
    float lift;
  };
  // Climbing 4 takes 4 of 10 members and lifts the squad by 4. A drop of 3 costs nobody and lowers
  // it by 3. A squad of 4 at a wall of 4 has no one left, so it is lost and stays where it was.
  const Case cases[] = {{10, 4, 6, 4}, {10, -3, 10, -3}, {4, 4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.squadSize) + " up " + std::to_string(c.cost));
    // A fresh level for each case keeps the height and losses of one case out of the next.
    ASSERT_TRUE(mgr()->LoadLevel(1));
    RunFrames(1);
    group = GameObject::Create("TestGroup");
    group->transform()->SetParent(mgr()->LevelRoot()->transform(), false);
    SetSquad(c.squadSize);
    float y = squad()->transform()->position().y;
    Wall(c.cost)->TriggerEnter(SquadCollider());
    EXPECT_EQ(run()->Life, c.left);
    EXPECT_FLOAT_EQ(squad()->transform()->position().y, y + c.lift);
    EXPECT_EQ(squad()->lost(), c.left == 0);
  }
}

// A road 4 units up ends in a drop onto a road at 0; the squad runs straight
// over the edge, wherever across the road it runs.
TEST_F(WallJumpTest, ASquadRunningOverADropLandsOnTheLowerRoadAndRunsOn) {
  // The squad runs in the middle, off centre and near both sides of the road, as a landing has to
  // work at any x.
  for (float x : {0.0f, 0.9f, 1.4f, -1.4f}) {
    SCOPED_TRACE(x);
    ASSERT_TRUE(mgr()->LoadLevel(1));
    RunFrames(1);
    group = GameObject::Create("DropGroup");
    group->transform()->SetParent(mgr()->LevelRoot()->transform(), false);
    group->transform()->SetLocalPosition({0, 0, 400});
    // Two pieces of upper road lie at z 0 and 15, and two of lower road at 30 and 45, so the edge
    // is at 30 in the group, which is 430 in the level.
    for (float z : {0.0f, 15.0f}) {
      Spawn<PartRoad>(MakeRecord<PartRoadConfig>("road_15", {0, 4, z}, LayerEnum::Plane));
      Spawn<PartRoad>(MakeRecord<PartRoadConfig>("road_15", {0, 0, z + 30}, LayerEnum::Plane));
    }
    // The wall with cost -4 marks the drop and has to stand on the edge of the upper road, so it
    // is moved there after the spawn.
    Wall(-4)->transform()->SetLocalPosition({0, 4, 30});
    SetSquad(5);
    squad()->transform()->SetPosition({x, 4.05f, 415});
    mgr()->GameStart();
    // The run stops once the squad is well past the edge or lost. The limit keeps a squad that is
    // stuck from running the test forever; the check of z below then fails.
    RunUntil([&] { return squad()->transform()->position().z > 440 || squad()->lost(); }, 60 * 5);
    Vector3 at = squad()->transform()->position();
    EXPECT_FALSE(squad()->lost());
    EXPECT_EQ(run()->Life, 5);
    EXPECT_GT(at.z, 440);
    EXPECT_NEAR(at.y, 0, 0.05f);
    // The squad must keep its x: being pushed sideways at the edge would count as a failure even
    // if it landed.
    EXPECT_NEAR(at.x, x, 0.05f);
  }
}

TEST_F(WallJumpTest, AJumpPadShowsItsMembersAndTheSquadAbsorbsThem) {
  // The skin has to be chosen before the pad is spawned, because the waiting members are built
  // with it: skin 4 gives "monster_4".
  save().SkinSelectID = 4;
  PartJump* pad = Jump(3);
  ASSERT_EQ(pad->waiting().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    GameObject* m = pad->waiting()[i].get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "monster_4");
    EXPECT_EQ(m->transform()->parent()->gameObject()->name, "child");
    EXPECT_EQ(m->transform()->localPosition(), (Vector3{0, static_cast<float>(i), 0}));
  }
  SetSquad(5);
  // The squad starts at x 0 while the pad stands at 1.1, so the last check can show that the jump
  // brings it over to the pad.
  PutSquadAt(0, pad->transform()->position().z - 1.2f);
  mgr()->GameStart();
  pad->TriggerEnter(SquadCollider());
  // Life counts the new members at once, 5 + 3 = 8. The number of members in the squad is checked
  // after the landing, when the pad has handed them over and its own list is empty.
  EXPECT_EQ(run()->Life, 8);
  EXPECT_TRUE(squad()->jumping());
  EXPECT_EQ(pad->flyEnd(), (pad->transform()->Find("child")->position() + Vector3{0, 3, 0}));
  EXPECT_TRUE(Played("jump"));
  RunSeconds(0.6);
  EXPECT_FALSE(squad()->jumping());
  EXPECT_EQ(squad()->MonsterCount(), 8);
  EXPECT_TRUE(pad->waiting().empty());
  EXPECT_NEAR(squad()->transform()->position().x, pad->transform()->position().x, 0.05f);
}

TEST_F(WallJumpTest, ARecruitAddsOneMemberAtAnyHeightAndFloatsAway) {
  PartNPC* npc = Recruit();
  auto* box = npc->GetComponent<BoxCollider>();
  // A height of 61 around a centre of 0 reaches 30.5 up and down, so a squad standing on a high
  // stack still touches the recruit.
  EXPECT_FLOAT_EQ(box->size.y, 61);
  EXPECT_EQ(box->center, Vector3::zero());
  EXPECT_EQ(npc->shownModel(), 1);
  SetSquad(7);
  npc->TriggerEnter(SquadCollider());
  EXPECT_EQ(run()->Life, 8);
  EXPECT_TRUE(Played("add"));
  // With the collider off, the recruit cannot be met a second time while it floats away.
  EXPECT_FALSE(box->enabled());
  EXPECT_FALSE(npc->transform()->Find("1")->gameObject()->activeSelf());
  EXPECT_TRUE(npc->transform()->Find("Qiqiu")->gameObject()->activeSelf());
  float y = npc->transform()->localPosition().y;
  RunSeconds(1.5);
  EXPECT_GT(npc->transform()->localPosition().y, y + 5);
  // The recruit is still rising after 1.5 seconds and must be hidden by 3.1 seconds in all.
  RunSeconds(1.6);
  EXPECT_FALSE(npc->gameObject()->activeSelf());
}

TEST_F(WallJumpTest, ARecruitBobsUntilTouched) {
  PartNPC* npc = Recruit({0, 1.5f, 12});
  // The starting values lie far outside the movement, so the first frame replaces both.
  float lowest = 100, highest = -100;
  for (int i = 0; i < 240; ++i) {
    RunFrames(1);
    float y = npc->transform()->localPosition().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
  }
  // The recruit moves between its own height, 1.5, and 0.6 above it; it does not sink below where
  // it was placed.
  EXPECT_NEAR(lowest, 1.5f, 0.02f);
  EXPECT_NEAR(highest, 2.1f, 0.02f);
}

// ------------------------------------------------------------ video gate

namespace {
// Needs nothing beyond PartTest. The tests of goods and of layers use it too.
class VideoGateTest : public tolvan::test::PartTest {};
}  // namespace

TEST_F(VideoGateTest, TheSquadStopsForTheVideoAndRunsOnWhateverItsOutcome) {
  // Ads on, but no ad is ready: the video is refused at once.
  PartVideo* gate = Spawn<PartVideo>(MakeRecord<PartVideoConfig>("video", {0, 0, 8}));
  mgr()->GameStart();
  LogCapture log;
  gate->TriggerEnter(SquadCollider());
  // The outcome of the video may take some frames to arrive. The result of RunUntil is not used; a
  // pause that never ends is caught by the check after it.
  RunUntil([&] { return !run()->IsPause; }, 60 * 20);
  EXPECT_FALSE(run()->IsPause);
  EXPECT_TRUE(run()->BeforeGetBuff);
  EXPECT_TRUE(log.Contains(" 移动过程中观看视频结束 "));
  EXPECT_FALSE(gate->gameObject()->activeSelf());
}

TEST_F(VideoGateTest, OnlyOneVideoGateWorksInARun) {
  GameMain::Instance()->Ad = false;  // with ads off the video completes at once
  PartVideo* first = Spawn<PartVideo>(MakeRecord<PartVideoConfig>("video", {0, 0, 8}));
  // Both gates are spawned before the first is touched, so the second is refused by what happened
  // in the run and not by how it was built. Staying visible shows that it did nothing.
  PartVideo* second = Spawn<PartVideo>(MakeRecord<PartVideoConfig>("video", {0, 0, 20}));
  first->TriggerEnter(SquadCollider());
  EXPECT_FALSE(first->gameObject()->activeSelf());
  first->TriggerEnter(SquadCollider());  // a second report of the same gate
  second->TriggerEnter(SquadCollider());
  EXPECT_FALSE(run()->IsPause);
  EXPECT_TRUE(second->gameObject()->activeSelf());
}

// ------------------------------------------------------------ plain parts and layers

TEST_F(VideoGateTest, GeneralGoodsHoldTheirKindAndChangeNothing) {
  auto r = MakeRecord<PartGeneralGoodsConfig>("goods_money", {-1.5f, 0, 6});
  r.GeneralGoods = GeneralGoodsEnum::Money;
  r.Value = 5;
  auto* goods = Spawn<PartGeneralGoods>(r);
  EXPECT_EQ(goods->GeneralGoods, GeneralGoodsEnum::Money);
  EXPECT_EQ(goods->Value, 5);
  SetSquad(6);
  // The count is read before the touch, so the check holds whatever number of diamonds the run
  // starts with.
  int diamonds = run()->Diamond;
  goods->TriggerEnter(SquadCollider());
  EXPECT_EQ(run()->Life, 6);
  EXPECT_EQ(run()->Diamond, diamonds);
  EXPECT_TRUE(goods->gameObject()->activeSelf());
}

TEST_F(VideoGateTest, APartAndEverythingUnderItTakeTheLayerOfItsRecord) {
  struct Case {
    LayerEnum layer;
    const char* name;
  };
  // Skeleton has no layer of its own name here and must end up on "Default", like
  // LayerEnum::Default itself.
  const Case cases[] = {{LayerEnum::Plane, "Plane"}, {LayerEnum::Obstacle, "Obstacle"},
                        {LayerEnum::Skeleton, "Default"}, {LayerEnum::Default, "Default"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* area = Spawn<PartArea>(MakeRecord<PartAreaConfig>("area", {0, 0, 0}, c.layer));
    EXPECT_NE(area->box(), nullptr);
    int want = LayerMask::NameToLayer(c.name);
    std::vector<Transform*> all{area->transform()};
    // The list grows while it is walked, which gathers the part and its children at every depth.
    // It goes by index because push_back may move the elements and would break an iterator.
    for (size_t i = 0; i < all.size(); ++i)
      for (Transform* child : all[i]->children()) all.push_back(child);
    for (Transform* t : all) EXPECT_EQ(t->gameObject()->layer(), want) << t->gameObject()->name;
  }
}
