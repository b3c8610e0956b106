// Where members stand in the stack and how they get there: fly-ups with
// their overshoot, drops after losses, walls, jumps and recruits.

#include <gtest/gtest.h>

#include <string>

#include "core/Pool.h"
#include "tests/units/UnitsTestScene.h"
#include "units/BezierTool.h"
#include "units/Monster.h"

using namespace engine;

namespace {

// Checks the local heights, parents, animations and pooled effects of squad members, both for a
// lone member and for a whole squad. Slot k of the stack lies at -0.07 + k, while a bottom member
// placed directly on the squad root stands at exactly 0. Lone-member tests call the move methods
// themselves; squad tests reach them through Player calls such as ChangeTeam, Climb, SetJump and
// AddMaxDown. Moves take simulated time, so a test has to run the scene for long enough before it
// reads a height. Pool idle counts show that members, trails and wall marks are given back.
class MemberStackTest : public tolvan::test::UnitsScene {
 protected:
  // A member on its own under a parent at the origin.
  Monster* LooseMember() {
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = Pool::Instance()->Get("Player/monster_1");
    go->transform()->SetParent(parent->transform(), false);
    return go->GetComponent<Monster>();
  }
  static float Y(const Monster* m) { return m->transform()->localPosition().y; }
};

// Tolerance for positions that are set in one step; heights reached by a timed move are mostly
// checked to 1e-3 instead.
constexpr float kEps = 1e-4f;

}  // namespace

// Walks through one flight phase by phase. The peak is -0.07 + 10 + 0.71 = 10.64, and dropping the
// 0.71 overshoot leaves the member on slot 10, at 9.93.
TEST_F(MemberStackTest, FlyUpOvershootsThenSettles) {
  Monster* m = LooseMember();
  m->UpEffect(10, 0);
  EXPECT_EQ(m->aniPlay()->currentAnimation(), "Balance");
  ASSERT_NE(m->trail(), nullptr);
  EXPECT_EQ(m->trail()->transform()->parent(), m->transform());
  EXPECT_NEAR(Y(m), -0.07f, kEps);
  RunSeconds(0.2);  // flight: 0.2 s up to -0.07 + 10 + 0.71
  EXPECT_NEAR(Y(m), 10.64f, 1e-3f);
  RunSeconds(0.1);  // waits 0.1 s at the top
  EXPECT_NEAR(Y(m), 10.64f, 1e-3f);
  RunSeconds(0.15);  // then down by the overshoot
  EXPECT_NEAR(Y(m), 9.93f, 1e-3f);
  // This brings the total to 0.65 s. The flight ended at 0.2 s, so the trail is due back at 0.5 s
  // and has to be in the pool by now.
  RunSeconds(0.2);  // the trail goes back 0.3 s after the flight
  EXPECT_EQ(m->trail(), nullptr);
  EXPECT_EQ(Pool::Instance()->IdleCount("Effect/effect_trail"), 1u);
}

TEST_F(MemberStackTest, EveryMoveEndsOnItsSlot) {
  struct Case {
    const char* name;
    void (*act)(Monster*);
    float seconds;
    float y;
    const char* animation;
  };
  // The seconds are how long a move may take, and zero marks moves that place the member at once.
  // In UpEffect the two arguments add up to the slot: 3 + 2 ends at 4.93. Slot 0 differs by move,
  // since DownEffect(0) lands at -0.07 but ClimbEffect(0) at 0, and in both the bottom member runs
  // while higher ones idle.
  const Case cases[] = {
      {"UpEffect(3, 2)", [](Monster* m) { m->UpEffect(3, 2); }, 1.0f, -0.07f + 5, "Balance"},
      {"AddMaxTop(4)", [](Monster* m) { m->AddMaxTop(4); }, 1.0f, -0.07f + 4, "Balance"},
      {"DownEffect(0)", [](Monster* m) { m->DownEffect(0); }, 0.2f, -0.07f, "Run"},
      {"DownEffect(3)", [](Monster* m) { m->DownEffect(3); }, 0.32f, -0.07f + 3, "Idle"},
      {"ClimbEffect(0)", [](Monster* m) { m->ClimbEffect(0); }, 0.0f, 0.0f, "Run"},
      {"ClimbEffect(2)", [](Monster* m) { m->ClimbEffect(2); }, 0.0f, -0.07f + 2, "Idle"},
      {"AddMaxDown(2)", [](Monster* m) { m->AddMaxDown(2); }, 0.0f, -0.07f + 2, "Balance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Monster* m = LooseMember();
    m->SetAni("Idle");
    // Height 7 is no case's expected result, so a move that does nothing cannot pass.
    m->transform()->SetLocalPosition({0, 7, 0.4f});
    c.act(m);
    // The extra 0.05 s absorbs frame rounding and also shows that the member stays put once it has
    // arrived.
    RunSeconds(c.seconds + 0.05);
    EXPECT_NEAR(Y(m), c.y, 1e-3f);
    EXPECT_EQ(m->aniPlay()->currentAnimation(), c.animation);
  }
}

TEST_F(MemberStackTest, TheNewBottomMemberLandsWithAPuffAndRuns) {
  Player* p = MakeSquad();
  p->ChangeTeam(4);
  RunSeconds(1);
  p->GameStart();
  // Five members lose three, so the two survivors have to fall from slots 3 and 4 to slots 0 and
  // 1.
  p->ChangeTeam(-3);
  ASSERT_EQ(p->MonsterCount(), 2);
  RunSeconds(0.3);
  // The bottom member arrives by a drop and so rests at -0.07, not at the 0 of a member placed on
  // the root.
  EXPECT_NEAR(LocalHeights(p)[0], -0.07f, 1e-3f);
  EXPECT_NEAR(LocalHeights(p)[1], 0.93f, 1e-3f);
  EXPECT_EQ(p->curMonster()->aniPlay()->currentAnimation(), "Run");
  int puffs = 0;
  // Only active effects count, because an inactive one may still hang under the level root. Two
  // members land but one puff is expected: the upper one makes none.
  for (Transform* t : levelRoot->transform()->children())
    if (t->gameObject()->name == "effect_jump" && t->gameObject()->activeSelf()) ++puffs;
  EXPECT_EQ(puffs, 1);
}

TEST_F(MemberStackTest, GrowingStacksMembersOnConsecutiveSlots) {
  Player* p = MakeSquad();
  p->ChangeTeam(3);
  // One starting member plus three plus one gives the five checked below.
  p->AddTeamOne();
  RunSeconds(1);
  std::vector<float> heights = LocalHeights(p);
  ASSERT_EQ(heights.size(), 5u);
  EXPECT_EQ(heights[0], 0.0f);  // the first member stands on the root
  for (int k = 1; k < 5; ++k) EXPECT_NEAR(heights[k], -0.07f + k, 1e-3f) << k;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p->MonsterAt(k)->transform()->parent(), p->transform());
}

TEST_F(MemberStackTest, AWallCostsMembersLeavesMarksAndLiftsTheSquad) {
  Player* p = MakeSquad();
  p->ChangeTeam(9);
  RunSeconds(1);
  p->GameStart();
  Vector3 before = p->transform()->position();
  // Ten members meet a wall of height 4: four are lost, six remain, and the root rises by 4. The
  // marks stand one unit apart, from the old root height up to 3 above it.
  p->Climb(4);
  EXPECT_EQ(p->Data()->Life, 6);
  EXPECT_EQ(p->MonsterCount(), 6);
  EXPECT_EQ(p->Data()->State, PlayerState::Climb);
  EXPECT_NEAR(p->transform()->position().y - before.y, 4.0f, kEps);
  ASSERT_EQ(p->jiaoyinEffects().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    Vector3 mark = p->jiaoyinEffects()[i]->transform()->position();
    EXPECT_NEAR(mark.y, before.y + i, kEps);
    EXPECT_NEAR(mark.z, before.z + 0.3f, kEps);
    EXPECT_EQ(p->jiaoyinEffects()[i]->transform()->parent(), levelRoot->transform());
  }
  std::vector<float> heights = LocalHeights(p);
  EXPECT_EQ(heights[0], 0.0f);
  EXPECT_NEAR(heights[5], -0.07f + 5, kEps);
  RunFrames(1);  // the next frame runs on
  EXPECT_EQ(p->Data()->State, PlayerState::Move);
  // Clear has to hand the marks back to the pool, otherwise they would outlive the run under the
  // level root.
  p->Clear();
  EXPECT_EQ(Pool::Instance()->IdleCount("Effect/effect_jiaoyin"), 4u);
}

TEST_F(MemberStackTest, AWallAsHighAsTheSquadLosesWithoutLifting) {
  Player* p = MakeSquad();
  p->ChangeTeam(2);
  p->GameStart();
  Vector3 before = p->transform()->position();
  // Three members against height 3 is the boundary: a wall needs at least one member more than its
  // height. The root stays exactly where it was, which a revive relies on when it adds the wall's
  // height itself.
  p->Climb(3);
  EXPECT_EQ(p->Data()->Life, 0);
  EXPECT_EQ(p->MonsterCount(), 0);
  EXPECT_EQ(p->transform()->position(), before);
  EXPECT_TRUE(p->lost());
}

TEST_F(MemberStackTest, AStepDownLowersTheSquadAtNoCost) {
  Player* p = MakeSquad();
  p->ChangeTeam(2);
  p->GameStart();
  Vector3 before = p->transform()->position();
  // A negative height only moves the root: all three members stay and no marks are left.
  p->Climb(-2);
  EXPECT_EQ(p->Data()->Life, 3);
  EXPECT_NEAR(p->transform()->position().y, before.y - 2, kEps);
  EXPECT_TRUE(p->jiaoyinEffects().empty());
}

TEST_F(MemberStackTest, AJumpArcEndsExactlyOnItsEndPoint) {
  Monster* m = LooseMember();
  m->transform()->SetPosition({0, 0, 0});
  Vector3 end{1, 3, 4};
  m->SetJump(end);
  // A jump lasts 0.5 s, so 0.3 s is 0.6 of the way. The control point is the midpoint raised by 2,
  // here (0.5, 3.5, 2), which puts the member at (0.6, 2.76, 2.4).
  EXPECT_FALSE(m->JumpUpdate(0.3f));
  Vector3 mid = BezierTool::GetBezierPoint(0.6f, {0, 0, 0}, (end * 0.5f) + Vector3{0, 2, 0}, end);
  EXPECT_NEAR((m->transform()->position() - mid).magnitude(), 0.0f, kEps);
  // The elapsed 0.6 s overruns the 0.5 s jump. The curve must be clamped at its end, hence the
  // exact comparison instead of a tolerance.
  EXPECT_TRUE(m->JumpUpdate(0.3f));
  EXPECT_EQ(m->transform()->position(), end);
  EXPECT_EQ(m->jumpTime(), 0.5f);
}

TEST_F(MemberStackTest, BezierPointsFollowTheQuadraticCurve) {
  const Vector3 a{0, 0, 0}, c{2, 4, 0}, b{4, 0, 8};
  EXPECT_EQ(BezierTool::GetBezierPoint(0, a, c, b), a);
  EXPECT_EQ(BezierTool::GetBezierPoint(1, a, c, b), b);
  // At one half the weights are 0.25, 0.5 and 0.25, so x is 0 + 1 + 1, y is 0 + 2 + 0 and z is 0 +
  // 0 + 2.
  Vector3 half = BezierTool::GetBezierPoint(0.5f, a, c, b);
  EXPECT_NEAR(half.x, 2, kEps);
  EXPECT_NEAR(half.y, 2, kEps);
  EXPECT_NEAR(half.z, 2, kEps);
}

TEST_F(MemberStackTest, AJumpCarriesTheStackOntoThePadAndAddsMembersUnderIt) {
  Player* p = MakeSquad();
  p->ChangeTeam(1);  // two members
  RunSeconds(1);
  p->GameStart();
  Vector3 landing{0.5f, 3, 8};  // top of three waiting members
  // Life counts the three recruits at once, 2 + 3 = 5, but their member objects join only with
  // AddMaxDown after landing. Until then Life and MonsterCount differ. In flight the members are
  // detached from the squad root and steering input is off.
  p->SetJump(landing, 3);
  EXPECT_TRUE(p->jumping());
  EXPECT_FALSE(p->Data()->Touch);
  EXPECT_EQ(p->Data()->Life, 5);
  EXPECT_NE(p->MonsterAt(0)->transform()->parent(), p->transform());
  RunSeconds(0.5);
  EXPECT_FALSE(p->jumping());
  EXPECT_TRUE(p->Data()->Touch);
  EXPECT_EQ(p->MonsterAt(0)->transform()->position(), landing);
  EXPECT_EQ(p->MonsterAt(1)->transform()->position(), (landing + Vector3{0, 1, 0}));
  // The recruits go in below the stack and take indices 0 to 2, which moves the old bottom member
  // from index 0 to 3. The root drops to the recruits' base, so heights start from 0 again.
  p->AddMaxDown(3);
  ASSERT_EQ(p->MonsterCount(), 5);
  std::vector<float> heights = LocalHeights(p);
  EXPECT_EQ(heights[0], 0.0f);
  EXPECT_NEAR(heights[1], -0.07f + 1, kEps);
  EXPECT_NEAR(heights[2], -0.07f + 2, kEps);
  EXPECT_NEAR(heights[3], -0.07f + 3, kEps);  // the old bottom member, now on slot 3
  EXPECT_NEAR(heights[4], -0.07f + 4, kEps);
  EXPECT_EQ(p->MonsterAt(0)->aniPlay()->currentAnimation(), "Run");
  EXPECT_EQ(p->MonsterAt(3)->aniPlay()->currentAnimation(), "Balance");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p->MonsterAt(k)->transform()->parent(), p->transform()) << k;
}

TEST_F(MemberStackTest, ASkinPickupKeepsTheSquadSizeInTheNewSkin) {
  Player* p = MakeSquad();
  p->ChangeTeam(3);
  RunSeconds(1);
  // The pool may already hold idle members of this skin, so the check below compares the growth by
  // four and not a total.
  const size_t idleBefore = Pool::Instance()->IdleCount("Player/monster_1");
  p->ChangeSkin(2);
  EXPECT_EQ(p->Data()->ID, 2);
  EXPECT_EQ(p->Data()->Life, 4);
  ASSERT_EQ(p->MonsterCount(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p->MonsterAt(k)->gameObject()->name, "monster_2") << k;
  EXPECT_EQ(Pool::Instance()->IdleCount("Player/monster_1"), idleBefore + 4) << "the old skin's four went back";
  EXPECT_EQ(p->curMonster()->aniPlay()->currentAnimation(), "Run");
  EXPECT_EQ(LocalHeights(p)[0], 0.0f);
  EXPECT_NEAR(LocalHeights(p)[3], -0.07f + 3, kEps);
}

TEST_F(MemberStackTest, ADeadMemberGivesItsTrailBackToo) {
  Monster* m = LooseMember();
  m->UpEffect(1, 0);
  ASSERT_NE(m->trail(), nullptr);
  // The member dies in mid-flight, while it still holds its trail; both must return to the pool.
  m->Dead(false);
  EXPECT_EQ(Pool::Instance()->IdleCount("Effect/effect_trail"), 1u);
  EXPECT_EQ(Pool::Instance()->IdleCount("Player/monster_1"), 1u);
  // Its flight stopped with it: nothing moves it while it is idle.
  Vector3 idle = m->transform()->localPosition();
  // Longer than the whole flight, wait and settling, so a move that was still scheduled would show
  // up as a changed position.
  RunSeconds(0.5);
  EXPECT_EQ(m->transform()->localPosition(), idle);
}
