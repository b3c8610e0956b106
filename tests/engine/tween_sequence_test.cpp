// Sequences: order of tweens, intervals and callbacks; joins and inserts;
// loops; dying with a tween's target; completing early.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::tween;

namespace {

// Builds sequences from tweens, pauses and callbacks, runs the test world for a set time and
// compares the animated values with what the timeline predicts. A new fixture is made per test, so
// target, log and counter start fresh. One simulated second is 60 frames, which is why update
// counts are exact while event times are compared to within a frame. Values that are mid-move are
// checked with a tolerance, finished ones mostly for equality.
class TweenSequenceTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    go = GameObject::Create("Target");
    t = go->transform();
  }
  // Stamps the event with the game time of the frame that ran the callback, so a recorded time can
  // lie up to a frame away from the timeline position.
  void Log(const std::string& what) { events.push_back({what, Time::time()}); }
  struct Event {
    std::string what;
    float at;
  };
  GameObject* go = nullptr;
  Transform* t = nullptr;
  std::vector<Event> events;
  int updates = 0;
};

// The timeline is x move 0 to 0.5, pause to 0.75, callback at 0.75, y move to 1.0. The callback
// appended first sits at time 0 and takes up no time.
TEST_F(TweenSequenceTest, IntervalsAndCallbacksRunInOrder) {
  Sequence s = NewSequence();
  s.AppendCallback([this] { Log("start"); })
      .Append(DoLocalMoveX(t, 1, 0.5f).OnComplete([this] { Log("moved"); }))
      .AppendInterval(0.25f)
      .AppendCallback([this] { Log("after the pause"); })
      .Append(DoLocalMoveY(t, 2, 0.25f))
      .OnUpdate([this] { ++updates; })
      .OnComplete([this] { Log("done"); });
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  RunSeconds(0.6);
  EXPECT_EQ(t->localPosition().x, 1.0f);  // the first move ended
  EXPECT_EQ(t->localPosition().y, 0.0f);  // the second waits for the pause
  // Now 1.2 s in, past the end at 1.0. The update count must still be 60, so a finished sequence
  // makes no further update calls.
  RunSeconds(0.6);
  const std::vector<std::string> order = {"start", "moved", "after the pause", "done"};
  // The callback at time 0 is expected in the first frame that runs, hence 1/60 and not 0.
  const float when[] = {1 / 60.0f, 0.5f, 0.75f, 1.0f};
  // Stops the test on a wrong count, because the loop below indexes events by the positions in
  // order.
  ASSERT_EQ(events.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(events[i].what, order[i]);
    EXPECT_NEAR(events[i].at, when[i], 1 / 60.0f + 1e-4f) << order[i];
  }
  EXPECT_EQ(t->localPosition(), (Vector3{1, 2, 0}));
  EXPECT_EQ(updates, 60);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, JoinInsertAndPrependPlaceItemsOnTheTimeline) {
  float a = 0, b = 0, c = 0;
  auto value = [](float& v, float to, float d) {
    // The closures refer to the caller's float itself, so they stay valid after this lambda has
    // returned, for as long as that float lives.
    return To([&v] { return v; }, [&v](float x) { v = x; }, to, d).SetEase(Ease::Linear);
  };
  Sequence s = NewSequence();
  s.Append(value(a, 1, 1)).Join(value(b, 1, 0.5f)).Insert(0.25f, value(c, 1, 0.5f)).PrependInterval(0.5f);
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  RunSeconds(0.5);  // the prepended pause
  EXPECT_EQ(a + b + c, 0.0f);
  RunSeconds(0.25);
  EXPECT_NEAR(a, 0.25f, 0.02f);
  EXPECT_NEAR(b, 0.5f, 0.04f);
  EXPECT_EQ(c, 0.0f);  // inserted at 0.25 after the pause: starting now
  // At 1.25 s a is 0.75 s into its second, b ended at 1.0 and c has just reached its end, 0.75 +
  // 0.5.
  RunSeconds(0.5);
  EXPECT_NEAR(a, 0.75f, 0.02f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(c, 1.0f);
}

TEST_F(TweenSequenceTest, EndlessRestartLoopPlaysFromItsStartEachTime) {
  // A guide finger: to -340 in 1 s, back to 0 in 1 s, for ever (default ease).
  Sequence s = NewSequence();
  s.Append(DoLocalMoveX(t, -340, 1)).Append(DoLocalMoveX(t, 0, 1)).SetLoops(-1);
  RunSeconds(2.5);  // half way through the first move of the second loop
  EXPECT_NEAR(t->localPosition().x, -340 * Evaluate(kDefaultEase, 0.5f), 4.0f);
  // Ten seconds are five whole loops of 2 s, so the phase and the expected value are the same as
  // before. Drift between loops would show here.
  RunSeconds(10);
  EXPECT_NEAR(t->localPosition().x, -340 * Evaluate(kDefaultEase, 0.5f), 4.0f);
  EXPECT_TRUE(s.IsActive());
}

TEST_F(TweenSequenceTest, EndlessSwingWithAnUpdateCallback) {
  float x = -220;
  // Hides the fixture's counter of the same name; the update callback below captures this local
  // one.
  int updates = 0;
  auto swing = [&x](float to) {
    return To([&x] { return x; }, [&x](float v) { x = v; }, to, 2).SetEase(Ease::InOutQuart);
  };
  Sequence s = NewSequence();
  s.Append(swing(220)).Append(swing(-220)).SetLoops(-1).OnUpdate([&] { ++updates; });
  RunSeconds(1);
  EXPECT_NEAR(x, 0.0f, 1.0f);  // half way through the first swing (quart: 0.5 at 0.5)
  RunSeconds(1);
  EXPECT_NEAR(x, 220.0f, 0.01f);
  RunSeconds(3);  // 5 s: second loop, 1 s into its first swing
  EXPECT_NEAR(x, 0.0f, 1.0f);
  EXPECT_EQ(updates, 300);
}

// One pulse takes 0.2 s, so five loops fill exactly 60 frames. OnComplete belongs to the whole run
// and fires once, not once per loop.
TEST_F(TweenSequenceTest, FixedLoopsOfAPulseThenComplete) {
  int completes = 0;
  Sequence s = NewSequence();
  s.Append(DoScale(t, 1.3f, 0.1f)).Append(DoScale(t, 1.0f, 0.1f)).SetLoops(5).OnComplete([&] { ++completes; });
  float peak = 0;
  // The scale is at 1.3 only for a moment in each pulse, so it is sampled after every frame to
  // catch the peak.
  for (int i = 0; i < 54; ++i) {
    RunFrames(1);
    peak = std::max(peak, t->localScale().x);
  }
  EXPECT_TRUE(s.IsActive());  // 0.9 s
  EXPECT_NEAR(peak, 1.3f, 1e-4f);
  RunFrames(6);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t->localScale(), Vector3::one());
}

TEST_F(TweenSequenceTest, YoyoSequencePlaysBackwards) {
  float v = 0;
  int hits = 0;
  Sequence s = NewSequence();
  s.Append(To([&] { return v; }, [&](float x) { v = x; }, 1, 1).SetEase(Ease::Linear))
      .AppendCallback([&] { ++hits; })
      .SetLoops(2, LoopType::Yoyo);
  // The forward pass ends at 1 s and runs the callback there; 0.5 s into the way back the value is
  // 1 - 0.5 = 0.5.
  RunSeconds(1.5);
  EXPECT_NEAR(v, 0.5f, 0.02f);
  EXPECT_EQ(hits, 1);
  RunSeconds(0.6);
  EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(s.IsActive());
}

// A sequence has no target of its own here: both its silent death and Kill by object work through
// the targets of the tweens inside it.
TEST_F(TweenSequenceTest, DiesWithATweensTargetAndIsFoundByKill) {
  int completes = 0;
  GameObject* other = GameObject::Create("Other");
  Sequence a = NewSequence();
  a.Append(DoLocalMoveY(t, 1, 1)).OnComplete([&] { ++completes; });
  Sequence b = NewSequence();
  b.Append(DoLocalMoveY(other->transform(), 1, 1)).SetLoops(-1);
  RunFrames(3);
  Destroy(go);  // a's tween loses its target: a dies silently
  EXPECT_EQ(Kill(other), 1);
  EXPECT_FALSE(b.IsActive());
  // Longer than a's one second, so a completion that still fired would be counted.
  RunSeconds(1.5);
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(TweenSequenceTest, CompleteRunsWhatIsLeftAtOnce) {
  std::vector<std::string> seen;
  Sequence s = NewSequence();
  s.Append(DoLocalMoveX(t, 3, 1))
      .AppendCallback([&] { seen.push_back("callback"); })
      .Append(DoLocalMoveZ(t, 4, 1).OnComplete([&] { seen.push_back("second move"); }))
      .OnComplete([&] { seen.push_back("sequence"); });
  // Ten frames are a sixth of a second: the x move is under way, the callback and the z move are
  // still to come.
  RunFrames(10);
  // Jumps both moves to their end values and runs the outstanding callbacks in timeline order, the
  // sequence's own OnComplete last.
  s.Complete();
  EXPECT_EQ(t->localPosition(), (Vector3{3, 0, 4}));
  EXPECT_EQ(seen, (std::vector<std::string>{"callback", "second move", "sequence"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, OnlyFreshTweensJoin) {
  Tween running = DoLocalMoveX(t, 1, 1);
  RunFrames(2);
  Sequence s = NewSequence();
  s.Append(running);  // already started: refused, keeps running on its own
  // The refused tween adds no length, so the sequence stays empty.
  EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
  RunSeconds(1);
  EXPECT_EQ(t->localPosition().x, 1.0f);
}

}  // namespace
