// Single tweens: easing over time, start values, relative moves, loops,
// kill by target, dying with the target, rotations and cameras.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::tween;

namespace {

// Starts single tweens on a fresh object, advances the world by frames or seconds and compares the
// result with the value worked out from ease, start, end and elapsed time. Setters are chained on
// the handle before the first frame runs, and that handle is later used to ask whether the tween
// is alive or to kill it. Tweens can also be found through their target, which decides when they
// are killed or die. Linear easing is used where a mid-way value should be easy to work out by
// hand.
class TweenTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    go = GameObject::Create("Target");
    t = go->transform();
  }
  GameObject* go = nullptr;
  Transform* t = nullptr;
};

TEST_F(TweenTest, MoveFollowsItsEaseAndEndsExactlyOnTime) {
  for (Ease ease : {Ease::Linear, Ease::InOutSine, Ease::OutQuint, Ease::InOutQuart, kDefaultEase}) {
    SCOPED_TRACE(EaseName(ease));
    // Puts y back to 0, since the previous pass left it at 10 and the next move would have no
    // distance to cover.
    t->SetLocalPosition({1, 0, 2});
    // The callbacks hold references to these counters, so the tween has to end within the same
    // pass; the 60 frames below see to that.
    int updates = 0, completes = 0;
    Tween tw = DoLocalMoveY(t, 10, 1).SetEase(ease).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    RunFrames(30);
    EXPECT_NEAR(t->localPosition().y, 10 * Evaluate(ease, 0.5f), 1e-3f);
    EXPECT_EQ(t->localPosition().x, 1.0f);  // other axes untouched
    RunFrames(30);
    EXPECT_EQ(t->localPosition().y, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 60);
    EXPECT_FALSE(tw.IsActive());
    // A few frames past the end, to catch a completion that fires twice.
    RunFrames(5);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
  DoLocalMoveX(t, 5, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  // A sixth of a second, well inside the 0.5 s delay.
  RunFrames(10);
  EXPECT_EQ(t->localPosition().x, 0.0f);  // waiting
  t->SetLocalPosition({2, 0, 0});           // moved by something else meanwhile
  RunFrames(50);                            // 1 s: 0.5 s into the move itself
  // Half of the way from 2 to 5 is 3.5. A start value read at creation would give 2.5 instead.
  EXPECT_NEAR(t->localPosition().x, 3.5f, 1e-3f);
  RunSeconds(0.5);
  EXPECT_EQ(t->localPosition().x, 5.0f);
}

TEST_F(TweenTest, RelativeMovesBy) {
  t->SetLocalPosition({0, 2, 0});
  // With SetRelative the value is an offset: 2 - 0.3 = 1.7. As an absolute target it would end at
  // -0.3.
  DoLocalMoveY(t, -0.3f, 0.1f).SetRelative().SetEase(Ease::Linear);
  RunSeconds(0.2);
  EXPECT_NEAR(t->localPosition().y, 1.7f, 1e-5f);
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  // Seconds to run before value and active are compared.
  double at;
  float value;  // with a linear 0 -> 10 move of 1 s
  bool active;
};

// Restart begins again at 0, yoyo turns round and incremental goes on from the last end. At 2.5 s
// the incremental case has two full loops, 20, plus half of the third, 5. The endless yoyo at
// 11.25 s has made eleven passes, so the twelfth runs backwards: 10 - 2.5 = 7.5.
TEST_F(TweenTest, LoopsRestartGoBackAndForthOrAddUp) {
  const LoopCase cases[] = {
      {"restart, second loop", 2, LoopType::Restart, 1.25, 2.5f, true},
      {"restart, done", 2, LoopType::Restart, 2.5, 10.0f, false},
      {"yoyo, on the way back", 2, LoopType::Yoyo, 1.25, 7.5f, true},
      {"yoyo, back at the start", 2, LoopType::Yoyo, 2.5, 0.0f, false},
      {"incremental, third loop", 3, LoopType::Incremental, 2.5, 25.0f, true},
      {"incremental, done", 3, LoopType::Incremental, 3.5, 30.0f, false},
      {"endless yoyo", -1, LoopType::Yoyo, 11.25, 7.5f, true},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetLocalPosition({});
    Tween tw = DoLocalMoveY(t, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    RunSeconds(c.at);
    // The move covers about 0.17 per frame, so the tolerance allows for one frame of difference.
    EXPECT_NEAR(t->localPosition().y, c.value, 0.2f);
    EXPECT_EQ(tw.IsActive(), c.active);
    // Cases that are still active would otherwise keep writing y during the next case. For
    // finished ones the call does nothing.
    tw.Kill();
  }
}

TEST_F(TweenTest, KillByTargetStopsOrCompletes) {
  GameObject* other = GameObject::Create("Other");
  int completes = 0;
  DoLocalMoveY(t, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  DoScale(t, 2.0f, 1).SetEase(Ease::Linear);
  Tween keep = DoLocalMoveY(other->transform(), 10, 10);
  RunSeconds(0.5);
  EXPECT_TRUE(IsTweening(t));
  // Counts the move and the scale, both on t; the tween on the other object is left alone.
  EXPECT_EQ(Kill(t), 2);
  Vector3 stopped = t->localPosition();
  RunSeconds(0.2);
  EXPECT_EQ(t->localPosition(), stopped);  // stays where it was stopped
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(IsTweening(t));
  EXPECT_TRUE(keep.IsActive());

  // With complete: jump to the end and run OnComplete once.
  DoLocalMoveY(t, 20, 1).OnComplete([&] { ++completes; });
  RunFrames(3);
  EXPECT_EQ(Kill(t, true), 1);
  EXPECT_EQ(t->localPosition().y, 20.0f);
  EXPECT_EQ(completes, 1);
  RunSeconds(1);
  EXPECT_EQ(completes, 1);

  // The object finds the tweens of its transform.
  DoLocalMoveX(t, 3, 1);
  // The tween was started on the transform, yet the game object finds it too. The count of 1 also
  // shows that the tweens killed earlier are gone.
  EXPECT_EQ(Kill(go), 1);
  // The 10 s move on the other object is less than 2 s in, so it is still there to be killed.
  EXPECT_EQ(Kill(other), 1);
}

TEST_F(TweenTest, TweenOfADestroyedTargetDiesSilently) {
  int completes = 0, updates = 0;
  float value = 0;
  DoLocalMoveY(t, 0.6f, 1.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  DoLocalMoveX(t, 1, 0.5f).OnComplete([&] { ++completes; });
  // A generic tween knows only its getter and setter; SetTarget is what ties its life to the
  // object.
  To([&] { return value; }, [&](float v) { value = v; }, 1, 0.5f).SetTarget(go).OnUpdate([&] { ++updates; });
  RunFrames(5);
  EXPECT_EQ(ActiveCount(), 3);
  int before = updates;
  Destroy(go);
  // Outlasts both half-second tweens, so a completion or a further update would show up in the
  // counters.
  RunSeconds(1);
  EXPECT_EQ(ActiveCount(), 0);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(updates, before);
}

// From 350 to 10 the short way is 20 degrees up through 0, with the middle at 0. The long way
// would be at 180 by then.
TEST_F(TweenTest, RotationTakesTheShortestWay) {
  t->SetLocalEulerAngles({0, 350, 0});
  DoLocalRotate(t, {0, 10, 0}, 1).SetEase(Ease::Linear);
  RunSeconds(0.5);
  float yaw = t->localEulerAngles().y;
  // Rounding can put the middle on either side of 0, where it reads as just above 0 or just below
  // 360.
  EXPECT_TRUE(yaw < 0.5f || yaw > 359.5f) << yaw;  // through 0, not through 180
  RunSeconds(0.6);
  EXPECT_NEAR(t->localEulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, CameraFieldOfViewAndGenericValues) {
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 60;
  bool done = false;
  DoFieldOfView(cam, 45, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  float f = 0;
  Vector2 v{};
  To([&] { return f; }, [&](float x) { f = x; }, 10, 1).SetEase(Ease::Linear);
  To([&] { return v; }, [&](Vector2 x) { v = x; }, Vector2{4, -4}, 1).SetEase(Ease::Linear);
  // Half of the field of view tween: 60 - 15 * 0.5 = 52.5. The two generic tweens last twice as
  // long and are half way at the next check.
  RunSeconds(0.25);
  EXPECT_NEAR(cam->fieldOfView, 52.5f, 1e-3f);
  RunSeconds(0.25);
  EXPECT_EQ(cam->fieldOfView, 45.0f);
  EXPECT_TRUE(done);
  EXPECT_NEAR(f, 5.0f, 1e-3f);
  EXPECT_NEAR(v.x, 2.0f, 1e-3f);
  EXPECT_NEAR(v.y, -2.0f, 1e-3f);
}

TEST_F(TweenTest, TweenStartedOnCompletionStartsWhereTheFirstEnded) {
  // Grow to 1.2 in 0.2 s, then after a 0.2 s pause shrink back to 1 in 0.2 s.
  DoScale(t, 1.2f, 0.2f).OnComplete([this] { DoScale(t, 1.0f, 0.2f).SetDelay(0.2f).SetEase(Ease::Linear); });
  RunSeconds(0.2);
  EXPECT_NEAR(t->localScale().x, 1.2f, 1e-5f);
  // At 0.4 s the pause is just over and the scale has not moved yet.
  RunSeconds(0.2);
  EXPECT_NEAR(t->localScale().x, 1.2f, 1e-5f);
  // Half way through the shrink from 1.2 to 1, which runs from 0.4 to 0.6 s.
  RunSeconds(0.1);
  EXPECT_NEAR(t->localScale().x, 1.1f, 0.01f);
  RunSeconds(0.15);
  EXPECT_EQ(t->localScale(), Vector3::one());
}

TEST_F(TweenTest, PausedAndRealTimeTweens) {
  Tween paused = DoLocalMoveX(t, 10, 1).SetEase(Ease::Linear).Pause();
  float real = 0;
  // SetUpdate(true) puts this tween on real time, so a time scale of 0 does not stop it.
  To([&] { return real; }, [&](float x) { real = x; }, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0);
  RunSeconds(0.5);
  EXPECT_EQ(t->localPosition().x, 0.0f);
  EXPECT_NEAR(real, 0.5f, 0.02f);  // real time runs while game time stands still
  // Game time has to run again before Play, or the resumed tween would still stand still.
  Time::SetTimeScale(1);
  paused.Play();
  RunSeconds(0.5);
  EXPECT_NEAR(t->localPosition().x, 5.0f, 0.2f);
}

TEST_F(TweenTest, StaleHandlesAreHarmless) {
  Tween tw = DoLocalMoveX(t, 1, 0.1f);
  RunSeconds(0.2);
  EXPECT_FALSE(tw.IsActive());
  // Setters and Kill on a finished tween do nothing. Had the callback been attached and run by
  // Kill(true), FAIL would report it.
  tw.SetEase(Ease::Linear).OnComplete([] { FAIL(); }).Kill(true);
  Tween none;
  EXPECT_FALSE(none.IsActive());
  none.Kill();
  // Without a transform to move no tween starts, and the returned handle is simply inactive.
  EXPECT_FALSE(DoLocalMoveX(nullptr, 1, 1).IsActive());
  // A new tween in the reused slot is not reached through the old handle.
  Tween fresh = DoLocalMoveX(t, 2, 1);
  tw.Kill();
  EXPECT_TRUE(fresh.IsActive());
}

}  // namespace
