// The two finishes and the reward of a won run: end animals on normal
// levels (with the museum progress they advance), end steps on the others,
// and the first-win bonus of challenge levels.

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

#include "tests/units/UnitsTestScene.h"
#include "ui/HeadUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

class SquadFinishTest : public tolvan::test::UnitsScene {
 protected:
  // What the end animal part does with a row of models of these costs:
  // each model touched in turn until the squad is short or the last one is
  // reached. Returns how many models were passed.
  int WalkEndAnimals(Player* p, const std::vector<int>& costs, int groupID) {
    GameLevelMgr::Instance()->Total = static_cast<float>(costs.size());
    float multiple = 0;
    int n = static_cast<int>(costs.size());
    for (int i = 0; i < n; ++i) {
      bool passed = p->SetEndLife(costs[i], groupID, i + 1, i + 1 == n);
      if (passed) {
        multiple += 1;
        p->m_multiple = multiple;
      }
      if (!passed || i + 1 == n) return static_cast<int>(multiple);
    }
    return static_cast<int>(multiple);
  }

  // What the end steps do: one member left behind per step crossed.
  void WalkEndSteps(Player* p) {
    float multiple = 0.9f;
    for (int step = 0; step < 61; ++step) {
      bool more = p->OutMonster();
      multiple += 0.1f;
      p->m_multiple = multiple;
      if (!more) return;
    }
  }

  Player* SquadOf(int members, int diamonds) {
    Player* p = MakeSquad();
    p->ChangeTeam(members - 1);
    p->GameStart();
    p->SetDiamond(diamonds, false);
    p->MoveEnd(PlayerDefine::EndSpeed_1);
    return p;
  }
};

}  // namespace

TEST_F(SquadFinishTest, EnteringTheFinishWalksToItsPointAndTurnsTheCamera) {
  struct Case {
    int levelType;
    PlayerState then;
    FlowState camera;
    bool countShown;
  };
  const Case cases[] = {{1, PlayerState::MoveEnd_2, FlowState::Rotate_1, true},
                        {2, PlayerState::MoveStep, FlowState::Rotate_2, false},
                        {3, PlayerState::MoveStep, FlowState::Rotate_2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level type " + std::to_string(c.levelType));
    SetLevel(c.levelType);
    Player* p = MakeSquad();
    p->ChangeTeam(3);
    p->GameStart();
    RunFrames(5);
    Vector3 at = p->transform()->position();
    p->MoveEnd(c.levelType == 1 ? PlayerDefine::EndSpeed_1 : PlayerDefine::EndSpeed_2);
    EXPECT_TRUE(p->Data()->IsEnd);
    EXPECT_EQ(p->Data()->State, PlayerState::MoveEnd_1);
    EXPECT_EQ(p->endPos(), (Vector3{0, at.y, at.z + 2}));
    HeadUI* head = UIRoot::Instance()->FindUI<HeadUI>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->gameObject()->activeSelf(), c.countShown);
    RunSeconds(1);
    EXPECT_EQ(p->Data()->State, c.then);
    EXPECT_EQ(p->m_cameraFlow->flowState() == c.camera || p->m_cameraFlow->flowState() == FlowState::EndFlow ||
                  p->m_cameraFlow->flowState() == FlowState::Up,
              true);
    float z = p->transform()->position().z;
    RunFrames(6);
    EXPECT_NEAR(p->transform()->position().z - z, p->Data()->Speed * 0.1f, 1e-3f);  // straight on, no physics
    head->Hide();
  }
}

TEST_F(SquadFinishTest, EndAnimalsPayForTheModelsPassedBeforeTheLastOneTouched) {
  struct Case {
    const char* name;
    int members;
    int diamonds;
    std::vector<int> costs;
    int passed;
    int reward;
  };
  const Case cases[] = {
      // short at the 4th after passing 3: 3 x 10 + 10 + 12
      {"short at the fourth", 8, 12, {2, 4, 6, 10}, 3, 52},
      // the 4th and last reached with enough members: all 4 passed, but the
      // reward is computed on reaching the 4th (paid for 3), plus the bonus
      {"whole group", 8, 12, {2, 4, 6, 8}, 4, 122},
      {"short at the first", 3, 5, {5, 10}, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    money.clear();
    User::Instance()->Data() = GameData{};
    User::Instance()->Data().money = 1000;
    Player* p = SquadOf(c.members, c.diamonds);
    EXPECT_EQ(WalkEndAnimals(p, c.costs, 1), c.passed);
    EXPECT_EQ(p->Data()->State, PlayerState::None);
    EXPECT_EQ(p->Data()->Diamond, c.reward);
    EXPECT_EQ(User::Instance()->Data().money, 1000 + c.reward);
    RunSeconds(1.6);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].win);
    EXPECT_EQ(results[0].value, c.reward);
    EXPECT_EQ(results[0].nipple, 0);
    ASSERT_FALSE(money.empty());
    EXPECT_EQ(money.back(), 1000 + c.reward);
  }
}

TEST_F(SquadFinishTest, EndAnimalsAdvanceTheMuseumProgress) {
  struct Case {
    const char* name;
    int group, endIndexBefore, members;
    std::vector<int> costs;
    int endGroupID, endOldGroupID, endIndex;
    bool allUnlock;
    float cur;
    int nextActive;
  };
  const std::vector<int> seven{5, 10, 15, 20, 25, 30, 35};
  const Case cases[] = {
      {"short at the third model", 3, 0, 12, seven, 3, 1, 2, false, 2, 3},
      {"short below the saved progress", 3, 5, 12, seven, 3, 1, 5, false, 5, 3},
      {"group complete", 3, 4, 40, seven, 4, 3, 0, false, 7, 3},
      {"last group complete", 20, 6, 40, seven, 1, 20, 0, true, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData& save = User::Instance()->Data();
    save = GameData{};
    save.EndGroupID = c.group;
    save.EndOldGroupID = 1;
    save.EndIndex = c.endIndexBefore;
    GameLevelMgr::Instance()->MaxEndGroup = 20;
    Player* p = SquadOf(c.members, 0);
    WalkEndAnimals(p, c.costs, c.group);
    EXPECT_EQ(save.EndGroupID, c.endGroupID);
    EXPECT_EQ(save.EndOldGroupID, c.endOldGroupID);
    EXPECT_EQ(save.EndIndex, c.endIndex);
    EXPECT_EQ(save.AllUnLock, c.allUnlock);
    EXPECT_EQ(GameLevelMgr::Instance()->Cur, c.cur);
    EXPECT_EQ(GameLevelMgr::Instance()->NextActiveIndex, c.nextActive);
  }
}

TEST_F(SquadFinishTest, EndStepsKeepOneMemberPerStepAndPayTheStepsMultiplier) {
  struct Case {
    int levelType;
    int members;
    int diamonds;
    int reward;
  };
  const Case cases[] = {
      {2, 4, 7, 16},    // 0.9 + 4 x 0.1 = 1.3; ceiling(1.3 x 12)
      {2, 1, 0, 5},     // 1.0 x 5
      {2, 11, 5, 20},   // 2.0 x 10 exactly, however the tenths add up
      {2, 20, 7, 35},   // 2.9 x 12 = 34.8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.members) + " members");
    SetLevel(c.levelType);
    results.clear();
    Player* p = SquadOf(c.members, c.diamonds);
    WalkEndSteps(p);
    EXPECT_EQ(p->Data()->State, PlayerState::None);
    EXPECT_EQ(p->m_cameraFlow->flowState(), FlowState::None);
    EXPECT_EQ(p->Data()->Diamond, c.reward);
    for (int i = 0; i < c.members; ++i) {
      EXPECT_NE(p->MonsterAt(i)->transform()->parent(), p->transform()) << i;
      EXPECT_EQ(p->MonsterAt(i)->aniPlay()->currentAnimation(), "Dance") << i;
    }
    RunSeconds(1.6);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].value, c.reward);
  }
}

// A reward on top of a hoard near the int limit stops at the limit, on the
// record and on the money shown, instead of wrapping to a debt.
TEST_F(SquadFinishTest, ARewardOnAFullPurseStopsAtTheLimit) {
  results.clear();
  money.clear();
  User::Instance()->Data() = GameData{};
  User::Instance()->Data().money = INT_MAX - 10;
  Player* p = SquadOf(8, 12);
  EXPECT_EQ(WalkEndAnimals(p, {2, 4, 6, 10}, 1), 3);
  EXPECT_EQ(p->Data()->Diamond, 52);
  EXPECT_EQ(User::Instance()->Data().money, INT_MAX);
  RunSeconds(1.6);
  ASSERT_FALSE(money.empty());
  EXPECT_EQ(money.back(), INT_MAX);
}

TEST_F(SquadFinishTest, AMultiplierBelowOneIsRaisedToOne) {
  SetLevel(2);
  Player* p = SquadOf(3, 7);
  p->m_multiple = 0.5f;
  p->OutMonster();
  p->OutMonster();
  p->OutMonster();
  p->m_multiple = 0.4f;
  EXPECT_FALSE(p->OutMonster());
  EXPECT_EQ(p->Data()->Diamond, 12);
}

TEST_F(SquadFinishTest, AChallengeLevelPaysItsFirstWinBonusOnce) {
  const SpecialLevelTable* row = nullptr;
  for (const auto& r : TableDataMgr::Instance()->GetValues<SpecialLevelTable>())
    if (r.FirstReward != 10) {
      row = &r;
      break;
    }
  ASSERT_NE(row, nullptr) << "the tables need a challenge row with a bonus other than 10";
  SetLevel(row->LevelID);
  GameData& save = User::Instance()->Data();
  save.Threats = {ThreatData(row->ID, row->LevelID, false)};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first win" : "second win");
    Player* p = MakeSquad();
    // The challenge squad starts with the row's extra members.
    EXPECT_EQ(p->Data()->Life, 1 + std::max(0, row->HumanNumber));
    p->GameStart();
    p->MoveEnd(PlayerDefine::EndSpeed_2);
    WalkEndSteps(p);
    EXPECT_TRUE(save.Threats[0].FirstReward);
    int stepsReward = static_cast<int>(std::ceil(std::max(1.0f, p->m_multiple) * 5.0f - 1e-3f));
    EXPECT_EQ(p->Data()->Diamond, stepsReward + (round == 0 ? row->FirstReward : 10));
  }
}

TEST_F(SquadFinishTest, ALossPaysNothing) {
  User::Instance()->Data().money = 50;
  Player* p = MakeSquad();
  p->GameStart();
  p->SetDiamond(9, false);
  money.clear();
  p->ChangeTeam(-1);
  EXPECT_EQ(User::Instance()->Data().money, 50);
  RunSeconds(1.6);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].win);
  EXPECT_EQ(results[0].value, 0);
  EXPECT_TRUE(money.empty());
}

TEST_F(SquadFinishTest, AResultOfAReplacedRunIsNotPosted) {
  Player* p = MakeSquad();
  p->GameStart();
  p->ChangeTeam(-1);
  EXPECT_TRUE(p->resultPending());
  p->Clear();  // the next level is loaded before the result came
  RunSeconds(2);
  EXPECT_TRUE(results.empty());
}
