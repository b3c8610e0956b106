// The level tools' player and runner: the autoplay player picks the side of
// each row that leaves the squad biggest and steers there through the
// pointer; a run is the same run for the same seed and input; a run's
// result agrees with the reward rules.

#include <cmath>
#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelRunner.h"
#include "tests/game/LevelTestSupport.h"

using namespace engine;
using tolvan::test::MakeGroup;
using tolvan::test::MakeGroupRow;
using tolvan::test::MakeLevelRow;

namespace {

class AutoPilotTest : public tolvan::test::TrackDataTest {
 protected:
  void Describe(std::vector<LevelTable>& levels, std::vector<GroupTable>& groups,
                std::vector<LevelGroupConfig>& configs) override {
    levels.push_back(MakeLevelRow(950, 1, 2, {9501}, {9502}));
    groups.push_back(MakeGroupRow(9501, {}, {}, {"P_rows"}));
    groups.push_back(MakeGroupRow(9502, {}, {}, {"P_end"}));
    LevelGroupConfig g = MakeGroup("P_rows", 60, 0);
    auto gate = [&](float x, float z, TeamCountChangeEnum type, int value) {
      PartAdditionPropConfig& r = g.PartAdditionPropLst.emplace_back();
      r.ResName = "gate";
      r.Pos = {x, 0, z};
      r.layerEnum = LayerEnum::Obstacle;
      r.AddType = type;
      r.Value = value;
    };
    gate(-0.9f, 10, TeamCountChangeEnum::Jia, 5);    // 3 -> 8
    gate(0.9f, 10, TeamCountChangeEnum::Cheng, 3);   // 3 -> 9
    PartBoxConfig& box = g.PartBoxLst.emplace_back();
    box.ResName = "box";
    box.Pos = {0, 0, 20};
    box.Site1 = 3;
    box.Site2 = 2;
    box.Site3 = 4;
    PartJumpConfig& jump = g.PartJumpLst.emplace_back();
    jump.ResName = "jump";
    jump.Pos = {-1.1f, 0, 30};
    jump.Value = 4;
    PartGoldConfig& gem = g.PartGoldLst.emplace_back();
    gem.ResName = "diamond";
    gem.Pos = {1.1f, 0.5f, 40};
    configs.push_back(g);
    configs.push_back(MakeGroup("P_end", 30, 0));
  }
};

}  // namespace

TEST_F(AutoPilotTest, TheNextRowDecidesWhereToSteer) {
  ASSERT_TRUE(mgr()->LoadLevel(950));
  RunFrames(1);
  AutoPilot pilot(*platform);
  struct Case {
    float z, x;
    int life;
    float want;
  };
  const Case cases[] = {
      {2, 0, 3, 0.9f},     // x3 gives 9, +5 gives 8
      {2, 0, 1, -0.9f},    // +5 gives 6, x3 gives 3
      {12, 0.9f, 9, 0.0f}, // the middle lane has the lowest column
      {22, 0, 7, -1.1f},   // the jump pad
      {32, -1.1f, 11, 1.1f},  // a diamond is worth the detour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    auto target = pilot.ChooseTarget(*mgr(), c.z, c.x, c.life);
    ASSERT_TRUE(target.has_value());
    EXPECT_NEAR(*target, c.want, 1e-4);
  }
  EXPECT_FALSE(pilot.ChooseTarget(*mgr(), 45, 0, 5).has_value());  // nothing left ahead
}

TEST_F(AutoPilotTest, ItSteersThroughThePointerToTheBestGateAndBoxLane) {
  LevelRunner runner(*platform);
  ASSERT_TRUE(runner.Load(950));
  squad()->ChangeTeam(2);  // 3 members
  AutoPilot pilot(*platform);
  mgr()->GameStart();
  ASSERT_TRUE(RunUntil([&] {
    pilot.BeforeFrame();
    return squad()->transform()->position().z > 16;
  }));
  EXPECT_EQ(run()->Life, 9);  // through the x3 gate
  ASSERT_TRUE(RunUntil([&] {
    pilot.BeforeFrame();
    return squad()->transform()->position().z > 25;
  }));
  EXPECT_EQ(run()->Life, 7);  // over the column of 2
  ASSERT_TRUE(RunUntil([&] {
    pilot.BeforeFrame();
    return squad()->transform()->position().z > 36;
  }));
  EXPECT_EQ(run()->Life, 11);  // and onto the jump pad
}

namespace {
class LevelRunTest : public tolvan::test::LevelTest {};
}  // namespace

TEST_F(LevelRunTest, TheSameSeedAndInputGiveTheSameRun) {
  std::vector<InputEvent> script;
  ASSERT_TRUE(ParseInputScript("frame 2 down 540 600\nframe 40 move 700 600\nframe 90 move 400 600\nframe 200 up 400 600\n",
                               script, nullptr));
  std::vector<LevelRunResult> results;
  for (int k = 0; k < 2; ++k) {
    if (k > 0) {  // a fresh engine, as for a new process
      TearDown();
      SetUp();
    }
    LevelRunner runner(*platform);
    Random::InitState(7);
    ASSERT_TRUE(runner.Load(2));
    runner.SetScript(script);
    results.push_back(runner.Play(nullptr));
  }
  ASSERT_TRUE(results[0].finished);
  EXPECT_EQ(results[0].win, results[1].win);
  EXPECT_EQ(results[0].reward, results[1].reward);
  EXPECT_EQ(results[0].diamonds, results[1].diamonds);
  EXPECT_EQ(results[0].frames, results[1].frames);
  EXPECT_EQ(results[0].membersAtFinish, results[1].membersAtFinish);
}

// A run's record (simulate --trace) has the squad's line for every frame
// and the trigger contacts; the same seed gives the same record byte for
// byte in a fresh engine, and a runner gone leaves no observer behind.
TEST_F(LevelRunTest, TheSameRunGivesTheSameRecord) {
  std::string traces[2];
  long frames = 0;
  for (int k = 0; k < 2; ++k) {
    if (k > 0) {
      TearDown();
      SetUp();
    }
    LevelRunner runner(*platform);
    runner.SetTrace(&traces[k]);
    Random::InitState(7);
    ASSERT_TRUE(runner.Load(2));
    AutoPilot pilot(*platform);
    LevelRunResult r = runner.Play(&pilot);
    ASSERT_TRUE(r.finished);
    frames = r.frames;
  }
  EXPECT_EQ(traces[0], traces[1]);
  long squadLines = 0, enters = 0;
  for (size_t at = 0; (at = traces[0].find(" squad ", at)) != std::string::npos; ++at) ++squadLines;
  for (size_t at = 0; (at = traces[0].find(" enter ", at)) != std::string::npos; ++at) ++enters;
  EXPECT_EQ(squadLines, frames);
  EXPECT_GT(enters, 0);
  // Frames count from the level's load, whatever the frame count was before.
  const bool firstPlayedFrameIsTwo = traces[0].rfind("2 squad ", 0) == 0 || traces[0].find("\n2 squad ") != std::string::npos;
  EXPECT_TRUE(firstPlayedFrameIsTwo) << traces[0].substr(0, 80);
  const size_t size = traces[1].size();
  RunFrames(30);
  EXPECT_EQ(traces[1].size(), size);
}

TEST_F(LevelRunTest, AnAutoplayedLevelIsWonAndPaidByTheRules) {
  LevelRunner runner(*platform);
  Random::InitState(1);
  ASSERT_TRUE(runner.Load(1));
  AutoPilot pilot(*platform);
  LevelRunResult r = runner.Play(&pilot);
  ASSERT_TRUE(r.finished);
  ASSERT_TRUE(r.win);
  EXPECT_GT(r.membersAtFinish, 0);
  // A normal level pays 10 per model passed, 10, the diamonds, and 70 when the group was completed.
  bool completed = r.endGroupID == 2;
  EXPECT_EQ(r.reward, static_cast<int>(std::lround(r.multiplier * 10 + 10 + r.diamonds + (completed ? 70 : 0))));
  if (!completed) {
    EXPECT_EQ(r.endIndex, static_cast<int>(r.multiplier));
  }
  EXPECT_NEAR(r.seconds, r.frames / 60.0, 1e-9);
}

// Level 18 with seed 16 draws a drop of 4 that the autoplayed squad reaches
// near the side of the road: it lands on the lower road and the run ends.
TEST_F(LevelRunTest, AnAutoplayedSquadStaysOnTheTrackOverADrop) {
  LevelRunner runner(*platform);
  Random::InitState(16);
  ASSERT_TRUE(runner.Load(18));
  bool drops = false;
  for (const GameLevelMgr::PlacedGroup& g : GameLevelMgr::Instance()->placedGroups()) drops = drops || g.layer < 0;
  ASSERT_TRUE(drops);
  AutoPilot pilot(*platform);
  LevelRunResult r = runner.Play(&pilot);
  EXPECT_FALSE(r.fellOffAt.has_value());
  EXPECT_TRUE(r.finished);
  EXPECT_GT(r.membersAtFinish, 0);
}
