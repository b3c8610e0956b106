// Gates, diamonds and boxes: the squad's count and takings as it meets them,
// and what a gate shows on its face.

#include <string>

#include "core/EventMsg.h"
#include "engine/log/Debug.h"
#include "engine/time/Time.h"
#include "game/Parts/PartAdditionProp.h"
#include "game/Parts/PartBox.h"
#include "game/Parts/PartGold.h"
#include "tests/game/PartTestSupport.h"

using namespace engine;

namespace {

// Fixture for gates, also used by the diamond and box tests. Gate builds a record with a type and
// a value and spawns it. The tests then call TriggerEnter themselves with the squad's collider, so
// no running is needed to meet a part, and the clock moves only when a test asks for frames.
class GateTest : public tolvan::test::PartTest {
 protected:
  PartAdditionProp* Gate(TeamCountChangeEnum type, int value, Vector3 pos = {}) {
    auto r = MakeRecord<PartAdditionPropConfig>("gate", pos);
    r.AddType = type;
    r.Value = value;
    return Spawn<PartAdditionProp>(r);
  }
  // A path that does not exist counts as not shown, and so does an object that is on itself but
  // lies under a hidden parent.
  static bool Shown(PartAdditionProp* gate, const std::string& path) {
    Transform* t = gate->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
};

using T = TeamCountChangeEnum;

}  // namespace

// The count after a gate is held to at most 55 and a division rounds up. Life and the number of
// members in the squad must agree after every gate.
TEST_F(GateTest, TheSquadBecomesWhatTheGateSays) {
  struct Case {
    T type;
    int value, before, after;
    const char* sound;
    const char* effect;
  };
  // Jia: 53 + 5 = 58 is cut to 55. Cheng: 30 x 2 = 60 is cut to 55. Chu: 7 / 2 = 3.5 becomes 4, 9
  // / 4 = 2.25 becomes 3, and 1 / 3 becomes 1, so a division does not empty the squad. Cheng by 1
  // changes nothing and gets the sound and effect of a loss: the gain ones need a real rise.
  const Case cases[] = {
      {T::Jia, 5, 3, 8, "jiabei", "effect_add"},        {T::Jia, 5, 53, 55, "jiabei", "effect_add"},
      {T::Jian, 3, 5, 2, "jianbei", "effect_reduce"},   {T::Cheng, 3, 7, 21, "jiabei", "effect_add"},
      {T::Cheng, 2, 30, 55, "jiabei", "effect_add"},    {T::Chu, 2, 7, 4, "jianbei", "effect_reduce"},
      {T::Chu, 3, 1, 1, "jianbei", "effect_reduce"},    {T::Chu, 4, 9, 3, "jianbei", "effect_reduce"},
      {T::Cheng, 1, 6, 6, "jianbei", "effect_reduce"},
  };
  float x = -10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.value) + " on " +
                 std::to_string(c.before));
    // No frame runs between the cases, so the lock left by the gate before would still hold. A
    // time far in the past releases it.
    PartAdditionProp::GapTime = -1.0e9f;
    SetSquad(c.before);
    // Vibrations is a running count, so the difference is checked: one more if the shake setting
    // is on, none if it is off.
    int buzzes = Vibrations();
    PartAdditionProp* gate = Gate(c.type, c.value, {x += 3, 0, 0});
    gate->TriggerEnter(SquadCollider());
    EXPECT_EQ(run()->Life, c.after);
    EXPECT_EQ(squad()->MonsterCount(), c.after);
    EXPECT_TRUE(Played(c.sound));
    EXPECT_GE(ActiveChildren(c.effect), 1);
    EXPECT_FALSE(gate->gameObject()->activeSelf());
    EXPECT_EQ(Vibrations(), buzzes + (save().OpenShake ? 1 : 0));
  }
}

// Taking 5 from 5 leaves nobody, which has to end the run and mark the squad as lost at once,
// without a frame in between.
TEST_F(GateTest, AGateThatEmptiesTheSquadEndsTheRun) {
  SetSquad(5);
  Gate(T::Jian, 5)->TriggerEnter(SquadCollider());
  EXPECT_EQ(run()->Life, 0);
  EXPECT_EQ(run()->State, PlayerState::None);
  EXPECT_TRUE(squad()->lost());
}

// Two gates stand side by side and the squad can touch both. The first gives 4 + 5 = 9; if the
// second also acted, the count would be 18. The refused gate stays visible.
TEST_F(GateTest, TwoGatesWithinAFifthOfASecondActOnce) {
  SetSquad(4);
  PartAdditionProp* left = Gate(T::Jia, 5, {-0.9f, 0, 0});
  PartAdditionProp* right = Gate(T::Cheng, 2, {0.9f, 0, 0});
  left->TriggerEnter(SquadCollider());
  right->TriggerEnter(SquadCollider());
  EXPECT_EQ(run()->Life, 9);
  EXPECT_TRUE(right->gameObject()->activeSelf());
  // After the lock a gate acts again.
  PartAdditionProp* later = Gate(T::Jia, 1, {3, 0, 0});
  // A wait of 0.25 seconds is just over the lock of a fifth of a second, so the third gate adds
  // its 1 to the 9.
  RunSeconds(0.25);
  later->TriggerEnter(SquadCollider());
  EXPECT_EQ(run()->Life, 10);
}

TEST_F(GateTest, TheLockIsSharedByAllGatesAndAClockThatStartedAgainDoesNotLock) {
  PartAdditionProp::GapTime = 10.0f;
  EXPECT_TRUE(PartAdditionProp::Locked(10.1f));
  EXPECT_FALSE(PartAdditionProp::Locked(10.25f));
  // A time earlier than GapTime means that the clock has started again. The plain difference, 0.05
  // - 10 = -9.95, is below 0.2 and would otherwise keep every gate locked until the clock had
  // caught up with the old time.
  EXPECT_FALSE(PartAdditionProp::Locked(0.05f));
}

TEST_F(GateTest, TheFaceShowsTheSignAndOneOrTwoDigits) {
  struct Case {
    T type;
    int value;
    const char* sign;
    bool twoDigits;
    int first, second;
    const char* board;
    const char* noBoard;
  };
  // A second digit of -1 marks a value below 10, which has one digit. The value 10 checks that a
  // zero in second place is still drawn, and 99 is the largest value that fits.
  const Case cases[] = {{T::Jia, 7, "number_blue_jia", false, 7, -1, "bg_lv", "bg_hong"},
                        {T::Cheng, 42, "number_x", true, 4, 2, "bg_lv", "bg_hong"},
                        {T::Jian, 10, "number_blue_jian", true, 1, 0, "bg_hong", "bg_lv"},
                        {T::Chu, 3, "number_blue_chu", false, 3, -1, "bg_hong", "bg_lv"},
                        {T::Jia, 99, "number_blue_jia", true, 9, 9, "bg_lv", "bg_hong"}};
  float x = -10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PartAdditionProp* gate = Gate(c.type, c.value, {x += 3, 0, 0});
    EXPECT_TRUE(Shown(gate, std::string("panel/sign/") + c.sign));
    // Counting the active signs catches a sign left on beside the right one, which the check above
    // would miss.
    int signs = 0;
    for (Transform* s : gate->transform()->Find("panel/sign")->children())
      if (s->gameObject()->activeSelf()) ++signs;
    EXPECT_EQ(signs, 1);
    Transform* n1 = gate->transform()->Find("panel/number_1");
    Transform* n2 = gate->transform()->Find("panel/number_2");
    EXPECT_TRUE(Shown(gate, "panel/number_1/number_blue_" + std::to_string(c.first)));
    EXPECT_EQ(n2->gameObject()->activeSelf(), c.twoDigits);
    // A single digit sits in the middle of the face, at 0.56. With two digits the first moves left
    // to make room for the second.
    if (c.twoDigits) {
      EXPECT_EQ(n1->localPosition(), (Vector3{-0.13f, 0.5f, 0}));
      EXPECT_EQ(n2->localPosition(), (Vector3{1.74f, 0.5f, 0}));
      EXPECT_TRUE(Shown(gate, "panel/number_2/number_blue_" + std::to_string(c.second)));
    } else {
      EXPECT_EQ(n1->localPosition(), (Vector3{0.56f, 0.5f, 0}));
    }
    EXPECT_TRUE(Shown(gate, c.board));
    EXPECT_FALSE(Shown(gate, c.noBoard));
  }
}

TEST_F(GateTest, AValueThatCannotBeShownIsAnErrorAndStillWorks) {
  // The capture must exist before the gate is spawned, since the error is logged during the spawn.
  LogCapture log;
  PartAdditionProp* gate = Gate(T::Jia, 100);
  EXPECT_TRUE(log.Contains(" 不能大于 99 当前是 100"));
  // The error concerns the face alone: 2 + 100 is still added and then cut to 55.
  SetSquad(2);
  gate->TriggerEnter(SquadCollider());
  EXPECT_EQ(run()->Life, 55);
}

// ------------------------------------------------------------ diamonds

TEST_F(GateTest, ADiamondPaysOneAndFliesToTheCounter) {
  // The starting values cannot come from a real message, so a handler that was not called shows up
  // in the checks.
  int money = -1;
  Vector3 flown{-1, -1, -1};
  auto onMoney = GameMain::MakeHandler([&](EventMsgArgs* a) { money = static_cast<EventMsgArgs_Money*>(a)->Value; });
  auto onGold = GameMain::MakeHandler([&](EventMsgArgs* a) { flown = static_cast<EventMsgArgs_GetGold*>(a)->Pos; });
  GameMain::Instance()->RegisterMessage(EventMsgID::Money, onMoney);
  GameMain::Instance()->RegisterMessage(EventMsgID::GetGold, onGold);
  save().money = 100;
  PartGold* gem = Spawn<PartGold>(MakeRecord<PartGoldConfig>("diamond", {0, 0.5f, 0}));
  int before = run()->Diamond;
  gem->TriggerEnter(SquadCollider());
  EXPECT_EQ(run()->Diamond, before + 1);
  // The message carries the saved money plus the diamonds of this run, not just the one picked up.
  EXPECT_EQ(money, 100 + before + 1);
  EXPECT_NE(flown, (Vector3{-1, -1, -1}));
  EXPECT_TRUE(Played("pickDiamond"));
  EXPECT_GE(ActiveChildren("effect_diamond"), 1);
  EXPECT_FALSE(gem->gameObject()->activeSelf());
  // The handlers write to local variables of this test, so they have to be removed before those
  // variables go out of scope.
  GameMain::Instance()->UnregisterMessage(EventMsgID::Money, onMoney);
  GameMain::Instance()->UnregisterMessage(EventMsgID::GetGold, onGold);
}

// ------------------------------------------------------------ boxes

TEST_F(GateTest, BoxesStandInColumnsAndTheSquadClimbsItsLane) {
  // Site1 to Site3 are the number of boxes in the lanes "1" to "3". Boxes are 1 unit high, so the
  // third one in a lane stands at y 2.
  auto r = MakeRecord<PartBoxConfig>("box");
  r.Site1 = 0;
  r.Site2 = 3;
  r.Site3 = 2;
  PartBox* box = Spawn<PartBox>(r);
  auto columns = [&](const char* lane) { return box->transform()->Find(lane)->childCount(); };
  EXPECT_EQ(columns("1"), 0);
  EXPECT_EQ(columns("2"), 3);
  EXPECT_EQ(columns("3"), 2);
  EXPECT_EQ(box->transform()->Find("2")->GetChild(2)->localPosition(), (Vector3{0, 2, 0}));
  EXPECT_FALSE(box->transform()->Find("Human_box")->gameObject()->activeSelf());

  struct Case {
    float x;
    int cost;
  };
  // The lane under the squad's middle decides the cost. Up to 0.58 on either side it is lane 2,
  // with 3 boxes; at 0.6 it is lane 3, with 2, and at -0.6 lane 1, which is empty and free. The
  // edges lie between 0.58 and 0.6.
  const Case cases[] = {{0.3f, 3}, {-0.6f, 0}, {0.58f, 3}, {0.6f, 2}, {-0.58f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SetSquad(10);
    PutSquadAt(c.x);
    float y = squad()->transform()->position().y;
    box->TriggerEnter(SquadCollider());
    EXPECT_EQ(run()->Life, 10 - c.cost);
    // The squad loses one member per box and rises by the same number of units, so 3 boxes leave 7
    // of 10 members, 3 units higher.
    EXPECT_FLOAT_EQ(squad()->transform()->position().y, y + static_cast<float>(c.cost));
    // The squad goes back to its height before the climb, and away from the boxes, so that the
    // next case does not start on top of them.
    squad()->transform()->SetPosition({c.x, y, 400});
    RunFrames(1);  // the climb ends
  }
  EXPECT_TRUE(box->gameObject()->activeSelf());  // a box is never hidden
}
