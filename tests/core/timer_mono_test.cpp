// MonoTimer: countdowns, repeating and per-frame timers, their scopes, and ending early.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/MonoTimer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Checks timers by counting callbacks while simulated frames of 1/60 s go by. SetUp makes a
// "Screen" object that serves as the scope for most timers, and runs one frame before a test
// starts its first timer. A timer is a component of its scope, so a null GetComponent shows that
// it has ended. The callbacks hold references to local variables of the test, so each test lets
// its timers end before it returns.
class MonoTimerTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    screen = GameObject::Create("Screen");
    RunFrames(1);  // timers are started during the game, with a frame time
  }
  GameObject* screen = nullptr;
};

TEST_F(MonoTimerTest, CountdownReportsFallingFractionsThenCompletesAFrameLater) {
  std::vector<float> fractions;
  std::vector<long> frames;
  long completedAt = -1;
  int completes = 0;
  Ref<MonoTimer> timer = MonoTimer::Start(
      1, [&](float f) { fractions.push_back(f), frames.push_back(Time::frameCount()); },
      [&] { ++completes, completedAt = Time::frameCount(); }, screen);
  // The first update runs inside Start, before any further frame.
  ASSERT_FALSE(fractions.empty());
  EXPECT_NEAR(fractions.front(), 59.0f / 60.0f, 1e-4f);  // the frame of the call already counts
  // One second takes 60 frames, or 61 if the summed frame times fall just short of it. These 72
  // frames cover both, and the completion after them.
  RunSeconds(1.2);
  ASSERT_GE(fractions.size(), 60u);
  ASSERT_LE(fractions.size(), 61u);
  for (size_t i = 1; i < fractions.size(); ++i) EXPECT_LT(fractions[i], fractions[i - 1]);
  // The last fraction is exactly 0: overshooting the end must not give a negative value.
  EXPECT_EQ(fractions.back(), 0.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(completedAt, frames.back() + 1);
  EXPECT_FALSE(timer);                          // only the timer went away...
  EXPECT_TRUE(IsAlive(screen));                 // ...not its scope
  EXPECT_EQ(screen->GetComponent<MonoTimer>(), nullptr);
}

TEST_F(MonoTimerTest, TimerOfAHiddenScopeNeverCompletes) {
  int completes = 0;
  MonoTimer::Start(10, nullptr, [&] { ++completes; }, screen);
  RunSeconds(3);
  screen->SetActive(false);
  // Seven seconds were left when the scope was hidden. Ten hidden and ten visible seconds would
  // each be enough to complete a timer that had gone on or merely paused.
  RunSeconds(10);
  screen->SetActive(true);
  RunSeconds(10);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(screen->GetComponent<MonoTimer>(), nullptr);
  // Started on a scope that is already hidden, it ends at once as well.
  screen->SetActive(false);
  MonoTimer::Start(0.1f, nullptr, [&] { ++completes; }, screen);
  screen->SetActive(true);
  RunSeconds(1);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(screen->GetComponent<MonoTimer>(), nullptr);
}

TEST_F(MonoTimerTest, TimerWithoutAScopeLeavesNoObjectBehind) {
  const size_t roots = World::Get().roots().size();
  int completes = 0;
  Ref<MonoTimer> timer = MonoTimer::Start(0.5f, nullptr, [&] { ++completes; });
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->isGlobalScope);
  // Without a scope, the timer gets a root object of its own, which must go away when it ends.
  EXPECT_EQ(World::Get().roots().size(), roots + 1);
  RunSeconds(0.6);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(World::Get().roots().size(), roots);
}

TEST_F(MonoTimerTest, DestroyEndsWithoutCompleting) {
  int completes = 0;
  Ref<MonoTimer> own = MonoTimer::Start(1, nullptr, [&] { ++completes; });
  // Taken before Destroy, because the object cannot be reached through the timer afterwards.
  Ref<GameObject> ownScope = own->gameObject();
  Ref<MonoTimer> scoped = MonoTimer::Start(1, nullptr, [&] { ++completes; }, screen);
  RunFrames(10);
  own->Destroy();
  scoped->Destroy();
  RunSeconds(2);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(ownScope);        // its own object went with it
  EXPECT_TRUE(IsAlive(screen));  // a given scope stays
}

TEST_F(MonoTimerTest, LoopAndFrameLoopRunUntilTheirScopeGoes) {
  int ticks = 0, frames = 0, completes = 0;
  Ref<MonoTimer> loop = MonoTimer::Loop(0.5f, [&] { ++ticks; }, [&] { ++completes; }, screen);
  MonoTimer::FrameLoop([&] { ++frames; }, [&] { ++completes; }, screen);
  // These are 123 frames, with ticks due at 0.5, 1, 1.5 and 2 s. The extra 0.05 s keeps rounding
  // from pushing the fourth tick out.
  RunSeconds(2.05);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(frames, 1 + 123);  // the frame of the call, then every frame
  EXPECT_GE(loop->Left(), 0.0f);
  EXPECT_LE(loop->Left(), 0.5f);
  Destroy(screen);
  RunSeconds(1);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(completes, 0);
}

TEST_F(MonoTimerTest, FailingUpdateCompletesAndEndsTheTimer) {
  LogCapture log;
  int calls = 0, completes = 0;
  MonoTimer::FrameLoop(
      [&] {
        // An exception ends the timer but still calls the completion, unlike Destroy or a hidden
        // scope.
        if (++calls == 3) throw std::runtime_error("boom");
      },
      [&] { ++completes; }, screen);
  RunFrames(10);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(screen->GetComponent<MonoTimer>(), nullptr);
}

}  // namespace
