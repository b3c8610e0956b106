// One-shot timers in game time.

#include <gtest/gtest.h>

#include "engine/tween/Timer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Checks one-shot timers by counting callback calls while RunSeconds advances the world. A handle
// from Start is used to ask about a timer or cancel it; pausing game time or killing tweens on an
// object must not lose one.
class GameTimerTest : public tolvan::test::WorldTest {};

TEST_F(GameTimerTest, FiresOnceAfterItsGameTime) {
  int fired = 0;
  TimerHandle h = Timers::Start(15, [&] { ++fired; });
  RunSeconds(14.9);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(Timers::IsPending(h));
  // 15 - 14.9 leaves 0.1; the tolerance allows for time advancing in steps.
  EXPECT_NEAR(Timers::Remaining(h), 0.1f, 0.02f);
  RunSeconds(0.2);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(Timers::IsPending(h));
  RunSeconds(20);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(Timers::Cancel(h));  // already fired
}

TEST_F(GameTimerTest, CancelledTimerNeverFires) {
  int fired = 0;
  TimerHandle h = Timers::Start(1, [&] { ++fired; });
  RunSeconds(0.5);
  EXPECT_TRUE(Timers::Cancel(h));
  EXPECT_FALSE(h);
  RunSeconds(1);
  EXPECT_EQ(fired, 0);
}

TEST_F(GameTimerTest, WaitsWhileGameTimeStandsStill) {
  int fired = 0;
  Timers::Start(1, [&] { ++fired; });
  Time::SetTimeScale(0);
  RunSeconds(3);
  EXPECT_EQ(fired, 0);
  Time::SetTimeScale(1);
  // The three seconds at scale 0 count for nothing, so the full second is still to run.
  RunSeconds(1.05);
  EXPECT_EQ(fired, 1);
}

TEST_F(GameTimerTest, KillingATargetLeavesTimersAlone) {
  int fired = 0;
  GameObject* go = GameObject::Create("Screen");
  Timers::Start(0.5f, [&] { ++fired; });
  tween::Kill(go);
  Destroy(go);
  RunSeconds(0.6);
  EXPECT_EQ(fired, 1);
}

}  // namespace
