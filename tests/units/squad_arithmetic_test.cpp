// The squad's size: gates add and remove members, everything stays within
// 0..55, and an emptied squad loses the run.

#include <gtest/gtest.h>

#include <string>

#include "game/Parts/PartAdditionProp.h"
#include "tests/units/UnitsTestScene.h"

using namespace engine;

namespace {

// Checks how the squad's size changes and what follows from it: gate results, the 0 to 55 limits,
// the order of losses, the posted result, the diamonds and the camera distance. A gate does not
// set a size; it yields a change that is passed to ChangeTeam, which keeps Life and the number of
// members equal. The scene collects posted results and money values in lists, which the tests read
// or clear. Results arrive with a delay, so time has to run before they are checked.
class SquadArithmeticTest : public tolvan::test::UnitsScene {};

// The change the gate of face `op` hands to a squad of `life` members.
int GateChange(char op, int value, int life) {
  // The return value is a difference, not the new size: 'x' with 3 on 7 members gives 14, which
  // makes 21.
  switch (op) {
    case '+': return PartAdditionProp::Change(TeamCountChangeEnum::Jia, value, life);
    case '-': return PartAdditionProp::Change(TeamCountChangeEnum::Jian, value, life);
    case 'x': return PartAdditionProp::Change(TeamCountChangeEnum::Cheng, value, life);
    case '/': return PartAdditionProp::Change(TeamCountChangeEnum::Chu, value, life);
  }
  // ADD_FAILURE records the error without stopping the test, so a harmless change of 0 is still
  // returned.
  ADD_FAILURE() << "no gate face " << op;
  return 0;
}

}  // namespace

TEST_F(SquadArithmeticTest, StartsWithOneStandingMember) {
  Player* p = MakeSquad();
  ASSERT_NE(p->Data(), nullptr);
  EXPECT_EQ(p->Data()->Life, 1);
  EXPECT_EQ(p->MonsterCount(), 1);
  EXPECT_EQ(p->Data()->State, PlayerState::None);
  EXPECT_EQ(p->curMonster()->aniPlay()->currentAnimation(), "Idle");
  EXPECT_EQ(p->curMonster()->transform()->localPosition(), Vector3::zero());
  EXPECT_TRUE(p->CompareTag("Player"));
  ASSERT_FALSE(money.empty());
  EXPECT_EQ(money.back(), User::Instance()->Data().money);  // balance plus no diamonds yet
}

TEST_F(SquadArithmeticTest, GatesChangeTheCountWithinLimits) {
  struct Case {
    int start;
    char op;
    int value;
    int expected;
  };
  // Division rounds up, so 7 / 2 leaves 4, 55 / 10 leaves 6 and 1 / 3 still leaves 1. Sums and
  // products beyond 55 stop there, as 20 x 3 does.
  const Case cases[] = {
      {1, '+', 4, 5},    {5, '-', 3, 2},   {7, 'x', 3, 21},  {7, '/', 2, 4},   {1, '/', 3, 1},
      {53, '+', 5, 55},  {1, '+', 60, 55}, {20, 'x', 3, 55}, {55, '/', 10, 6}, {10, '-', 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + c.op + std::to_string(c.value));
    Player* p = MakeSquad();
    // A new squad already has one member, so one less than the wanted start is added.
    p->ChangeTeam(c.start - 1);
    ASSERT_EQ(p->Data()->Life, c.start);
    p->ChangeTeam(GateChange(c.op, c.value, p->Data()->Life));
    EXPECT_EQ(p->Data()->Life, c.expected);
    EXPECT_EQ(p->MonsterCount(), c.expected);
    // No case empties the squad, so none may end the run.
    EXPECT_TRUE(results.empty());
  }
}

TEST_F(SquadArithmeticTest, LosingEveryMemberLosesTheRunOnce) {
  Player* p = MakeSquad();
  p->ChangeTeam(4);
  p->GameStart();
  p->ChangeTeam(-5);
  EXPECT_EQ(p->Data()->Life, 0);
  EXPECT_EQ(p->MonsterCount(), 0);
  EXPECT_EQ(p->Data()->State, PlayerState::None);
  EXPECT_TRUE(p->lost());
  // Removing from an empty squad changes nothing and reports nothing more.
  p->ChangeTeam(-3);
  EXPECT_EQ(p->Data()->Life, 0);
  // 1.4 s and then 1.6 s in total bracket the 1.5 s delay. Exactly one result shows that the
  // second removal did not schedule another.
  RunSeconds(1.4);
  EXPECT_TRUE(results.empty());  // the result follows 1.5 seconds later
  RunSeconds(0.2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].win);
  EXPECT_EQ(results[0].value, 0);
  EXPECT_EQ(money.size(), 1u);  // only the balance posted by Init: a loss posts no money
}

TEST_F(SquadArithmeticTest, ALargeGateLeavesFiftyFiveMembers) {
  Player* p = MakeSquad();
  p->ChangeTeam(60);
  EXPECT_EQ(p->Data()->Life, 55);
  EXPECT_EQ(p->MonsterCount(), 55);
  // AddTeamOne has to respect the same limit as ChangeTeam, for Life and for the member objects
  // alike.
  p->AddTeamOne();
  EXPECT_EQ(p->Data()->Life, 55);
  EXPECT_EQ(p->MonsterCount(), 55);
}

TEST_F(SquadArithmeticTest, LossesComeFromTheBottom) {
  Player* p = MakeSquad();
  p->ChangeTeam(4);
  RunSeconds(1);
  // Kept as pointers to prove identity: after two losses, old index 2 is the new bottom and old
  // index 4 the new top.
  Monster* third = p->MonsterAt(2);
  Monster* top = p->MonsterAt(4);
  p->ChangeTeam(-2);
  ASSERT_EQ(p->MonsterCount(), 3);
  EXPECT_EQ(p->MonsterAt(0), third);
  EXPECT_EQ(p->MonsterAt(2), top);
  // A death effect for each member lost, under the level root.
  int deaths = 0;
  for (Transform* t : levelRoot->transform()->children())
    if (t->gameObject()->name == "effect_dead") ++deaths;
  EXPECT_EQ(deaths, 2);
}

TEST_F(SquadArithmeticTest, DiamondsAddUpAndShowWithTheBalance) {
  User::Instance()->Data().money = 100;
  Player* p = MakeSquad();
  // Drops the balance posted when the squad was set up, leaving only what SetDiamond posts.
  money.clear();
  p->SetDiamond(1, true);
  p->SetDiamond(1, false);
  p->SetDiamond(1, true);
  EXPECT_EQ(p->Data()->Diamond, 3);
  // The second argument decides whether the total is posted. The silent call in the middle still
  // counts, so the next post jumps from 101 to 103.
  EXPECT_EQ(money, (std::vector<int>{101, 103}));
  // Taking more than the three held stops at 0 instead of going negative.
  p->SetDiamond(-10, true);
  EXPECT_EQ(p->Data()->Diamond, 0);
}

TEST_F(SquadArithmeticTest, ACameraBacksOffOneUnitPerMemberUpToFortyFive) {
  Player* p = MakeSquad();
  CameraFlow* flow = p->m_cameraFlow.get();
  ASSERT_NE(flow, nullptr);
  Vector3 dir = flow->Dir();
  // One squad grows through all three sizes, so the offset must be set from the size and not added
  // up: 45 after 5 means 45 units, not 50. At 55 it stays at 45.
  const std::pair<int, float> cases[] = {{5, 5}, {45, 45}, {55, 45}};
  for (auto [life, units] : cases) {
    p->ChangeTeam(life - p->Data()->Life);
    ASSERT_EQ(p->Data()->Life, life);
    EXPECT_NEAR((flow->m_distanceOffest - dir * units).magnitude(), 0.0f, 1e-4f) << life;
  }
}
