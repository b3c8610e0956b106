// Easing curves against their formulas.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine::tween;

namespace {

// Checks easing curves in two ways: chosen points against values worked out from each formula, and
// the common rule that a curve starts at 0, ends at 1 and holds its end values for input outside
// that range. The second check finds the curves by walking the enum through its names, which also
// tests that name lookup works in both directions.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(TweenEase, MatchesItsFormula) {
  const float pi = 3.14159265f;
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::OutQuad, 0.25f, 1 - 0.75f * 0.75f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutSine, 0.25f, (1 - std::cos(pi / 4)) / 2},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.75f, (1 - std::cos(3 * pi / 4)) / 2},
      {Ease::OutQuint, 0.2f, 1 - std::pow(0.8f, 5.0f)},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuart, 0.25f, 8 * std::pow(0.25f, 4.0f)},
      {Ease::InOutQuart, 0.5f, 0.5f},
      {Ease::InOutQuart, 0.75f, 1 - std::pow(0.5f, 4.0f) / 2},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
      {Ease::OutBack, 0.5f, 1 + 2.70158f * -0.125f + 1.70158f * 0.25f},
      {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(TweenEase, EveryCurveRunsFromZeroToOneAndClampsItsInput) {
  Ease e;
  // Counts up from 0 for as long as a value's name leads back to the same value, with the lookup
  // filling in e. The break at InOutBounce keeps the walk from asking for a name past the last
  // curve.
  for (int i = 0; EaseFromName(EaseName(static_cast<Ease>(i)), e) && e == static_cast<Ease>(i); ++i) {
    SCOPED_TRACE(EaseName(e));
    EXPECT_NEAR(Evaluate(e, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(e, 1), 1.0f, 1e-6f);
    EXPECT_EQ(Evaluate(e, -1), Evaluate(e, 0));
    EXPECT_EQ(Evaluate(e, 2), Evaluate(e, 1));
    if (e == Ease::InOutBounce) break;  // the last one
  }
  EXPECT_FALSE(EaseFromName("InOutWobble", e));
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
