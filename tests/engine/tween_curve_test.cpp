// Animation curves: Hermite keys with tangents and the wrap modes outside them.

#include <gtest/gtest.h>

#include "engine/tween/AnimationCurve.h"

using namespace engine;

namespace {

TEST(TweenCurve, KeysAndTangents) {
  AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.25f);
  // Flat tangents: a smooth step, 0.5 in the middle, slow at both ends.
  AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  EXPECT_NEAR(smooth.Evaluate(0.1f), 3 * 0.01f - 2 * 0.001f, 1e-6f);
  // Keys out of order are sorted; the value at a key is the key's value.
  AnimationCurve up({{1, 2, 0, 0}, {0, 0, 4, 4}});
  EXPECT_FLOAT_EQ(up.Evaluate(1), 2);
  // With slope 4 leaving 0 and 0 arriving at 1: h10 * 4 + h01 * 2 at 0.5.
  EXPECT_NEAR(up.Evaluate(0.5f), 0.125f * 4 + 0.5f * 2, 1e-6f);
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
  EXPECT_EQ(AnimationCurve({{0, 7, 0, 0}}).Evaluate(-3), 7.0f);
}

struct WrapCase {
  WrapMode mode;
  float t;
  float expected;  // for a line from (0, 0) to (1, 1)
};

TEST(TweenCurve, OutsideTheKeysHoldsLoopsOrGoesBackAndForth) {
  const WrapCase after[] = {
      {WrapMode::Clamp, 1.5f, 1.0f}, {WrapMode::Clamp, 7.0f, 1.0f},  {WrapMode::Loop, 1.25f, 0.25f},
      {WrapMode::Loop, 3.75f, 0.75f}, {WrapMode::PingPong, 1.25f, 0.75f}, {WrapMode::PingPong, 2.25f, 0.25f},
  };
  for (const WrapCase& c : after) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.postWrapMode = c.mode;
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << static_cast<int>(c.mode) << " at " << c.t;
  }
  const WrapCase before[] = {
      {WrapMode::Clamp, -0.5f, 0.0f}, {WrapMode::Loop, -0.25f, 0.75f}, {WrapMode::PingPong, -0.25f, 0.25f}};
  for (const WrapCase& c : before) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.preWrapMode = c.mode;
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << static_cast<int>(c.mode) << " at " << c.t;
  }
}

TEST(TweenCurve, ReadsFromJson) {
  AnimationCurve c;
  ASSERT_TRUE(TryFromJsonText(
      R"({"keys":[{"time":0,"value":0,"inTangent":1,"outTangent":1},{"time":2,"value":2,"inTangent":1,"outTangent":1}],
          "postWrapMode":2})",
      c));
  EXPECT_EQ(c.postWrapMode, WrapMode::PingPong);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
  EXPECT_FLOAT_EQ(c.Evaluate(3), 1);
}

}  // namespace
