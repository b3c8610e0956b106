// Reviving: a lost run comes back with the given members where it stopped
// and runs on; any other run is left as it is.

#include <gtest/gtest.h>

#include "tests/units/UnitsTestScene.h"

using namespace engine;

namespace {
class SquadReviveTest : public tolvan::test::UnitsScene {
 protected:
  Player* LoseRun() {
    Player* p = MakeSquad();
    p->ChangeTeam(2);
    p->GameStart();
    RunSeconds(0.5);
    p->ChangeTeam(-3);
    EXPECT_TRUE(p->lost());
    return p;
  }
};
}  // namespace

TEST_F(SquadReviveTest, ALostRunComesBackWhereItStoppedAndRunsOn) {
  Player* p = LoseRun();
  RunSeconds(1.6);  // the failure result is out, the camera has stopped following
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(p->m_cameraFlow->target(), nullptr);
  Vector3 stopped = p->transform()->position();

  GameLevelMgr::Instance()->GameRevive(10);
  EXPECT_FALSE(p->lost());
  EXPECT_EQ(p->Data()->Life, 10);
  EXPECT_EQ(p->MonsterCount(), 10);
  EXPECT_EQ(p->Data()->State, PlayerState::Move);
  EXPECT_TRUE(p->Data()->Touch);
  EXPECT_EQ(p->m_cameraFlow->target(), p);
  EXPECT_EQ(p->m_cameraFlow->flowState(), FlowState::Flow);
  EXPECT_EQ(p->curMonster()->aniPlay()->currentAnimation(), "Run");
  EXPECT_NEAR((p->transform()->position() - stopped).magnitude(), 0.0f, 1e-4f);

  RunSeconds(1);
  EXPECT_GT(p->transform()->position().z, stopped.z + 7);
  RunSeconds(1);
  EXPECT_EQ(results.size(), 1u);  // no second result: the run goes on
  // Losing again is an ordinary loss.
  p->ChangeTeam(-10);
  RunSeconds(1.6);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[1].win);
}

TEST_F(SquadReviveTest, AReviveBeforeTheResultCancelsIt) {
  Player* p = LoseRun();
  p->GameRevive(10);
  RunSeconds(2);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(p->Data()->Life, 10);
}

TEST_F(SquadReviveTest, ASquadLostAtAWallComesBackOnTopOfIt) {
  Player* p = MakeSquad();
  p->ChangeTeam(1);
  p->GameStart();
  RunSeconds(0.2);
  Vector3 before = p->transform()->position();
  p->Climb(3);
  ASSERT_TRUE(p->lost());
  p->GameRevive(10);
  EXPECT_NEAR(p->transform()->position().y, before.y + 3, 1e-4f);
  EXPECT_EQ(p->Data()->Life, 10);
}

TEST_F(SquadReviveTest, RunsThatAreNotLostAreLeftAlone) {
  struct Case {
    const char* name;
    void (*prepare)(Player*);
  };
  const Case cases[] = {
      {"waiting at the start", [](Player*) {}},
      {"running", [](Player* p) { p->GameStart(); }},
      {"won", [](Player* p) {
         p->GameStart();
         p->MoveEnd(PlayerDefine::EndSpeed_2);
         while (p->OutMonster()) {
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLevel(2);
    Player* p = MakeSquad();
    p->ChangeTeam(2);
    c.prepare(p);
    int life = p->Data()->Life;
    int count = p->MonsterCount();
    PlayerState state = p->Data()->State;
    p->GameRevive(10);
    EXPECT_EQ(p->Data()->Life, life);
    EXPECT_EQ(p->MonsterCount(), count);
    EXPECT_EQ(p->Data()->State, state);
  }
  // A lost run with nothing to come back with stays lost.
  Player* p = LoseRun();
  p->GameRevive(0);
  EXPECT_TRUE(p->lost());
  EXPECT_EQ(p->Data()->Life, 0);
}

// Past the end of the floor the squad falls: below the track its members are
// lost like any others and the run ends as lost; a revive brings it back
// where it last stood.
TEST_F(SquadReviveTest, ASquadThatFallsOffTheTrackLosesTheRunAndARevivePutsItBack) {
  Player* p = MakeSquad();
  p->ChangeTeam(2);
  p->transform()->SetPosition({0, 0.1f, 345});
  p->GameStart();
  RunSeconds(1);
  ASSERT_GT(p->transform()->position().z, 350);  // off the floor, falling
  EXPECT_FALSE(p->lost());
  RunSeconds(1.5);
  EXPECT_TRUE(p->lost());
  EXPECT_TRUE(p->fellOff());
  EXPECT_EQ(p->Data()->Life, 0);
  EXPECT_EQ(p->MonsterCount(), 0);
  EXPECT_EQ(p->Data()->State, PlayerState::None);
  float stoppedY = p->transform()->position().y;
  EXPECT_LT(stoppedY, p->fallLimitY());
  RunSeconds(1.6);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].win);
  EXPECT_EQ(p->transform()->position().y, stoppedY);  // no longer falling

  p->GameRevive(4);
  EXPECT_EQ(p->Data()->Life, 4);
  EXPECT_FALSE(p->fellOff());
  Vector3 back = p->transform()->position();
  EXPECT_NEAR(back.y, 0, 0.01f);
  EXPECT_GT(back.z, 349);
  EXPECT_LE(back.z, 350.4f);
}
