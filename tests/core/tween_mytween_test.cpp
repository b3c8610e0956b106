// MyTween: curve-driven position, scale and rotation tweens that play when
// their object is activated.

#include <gtest/gtest.h>

#include "core/MyTween.h"
#include "engine/object/Template.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Plays a tween on a "Widget" object and compares its transform with values worked out by hand.
// Make leaves the object inactive so that a test can still change fields or the parent; activating
// it then starts the tween. The curve is read at elapsed time divided by TimeScale, and its value
// blends from the start to the end setting. The last test builds its object from a JSON template
// instead.
class MyTweenTest : public tolvan::test::WorldTest {
 protected:
  // A tween built inactive, so its fields are set before it first plays.
  MyTween* Make(MyTween::Mode mode, AnimationCurve curve, float timeScale) {
    go = GameObject::Create("Widget");
    go->SetActive(false);
    auto* tw = go->AddComponent<MyTween>();
    tw->TweenMode = mode;
    tw->Curve = std::move(curve);
    tw->TimeScale = timeScale;
    tw->StartPos = {0, 0, 0};
    tw->EndPos = {0, 10, 0};
    tw->StartScale = {1, 1, 1};
    tw->EndScale = {3, 3, 3};
    tw->StartAngle = {0, 0, 0};
    tw->EndAngle = {0, 0, 90};
    return tw;
  }
  GameObject* go = nullptr;
};

TEST_F(MyTweenTest, ReachesTheEndAtTimeScaleThenFollowsTheCurveOutsideItsKeys) {
  struct Case {
    const char* name;
    WrapMode post;
    // At x = 1.8 a held curve stays at 1, which gives 10. A repeated one reads 0.8, which gives 8,
    // and one going back and forth reads 2 - 1.8 = 0.2, which gives 2.
    float at09;  // curve 0 -> 1 over one unit, TimeScale 0.5: x = 1.8 at 0.9 s
  } cases[] = {{"held", WrapMode::Clamp, 10}, {"repeated", WrapMode::Loop, 8}, {"back and forth", WrapMode::PingPong, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.postWrapMode = c.post;
    // Gives the world a frame time, so that the activation below already advances the tween by
    // 1/60 s.
    RunFrames(1);
    Make(MyTween::Mode::Position, curve, 0.5f);
    go->SetActive(true);  // plays on enable; this frame already counts
    EXPECT_NEAR(go->transform()->localPosition().y, 10.0f / 30, 1e-3f);
    RunFrames(14);  // 0.25 s
    EXPECT_NEAR(go->transform()->localPosition().y, 5.0f, 1e-3f);
    if (c.post == WrapMode::Clamp) {
      RunFrames(15);  // 0.5 s: the end
      EXPECT_NEAR(go->transform()->localPosition().y, 10.0f, 1e-3f);
      RunFrames(24);
    } else {
      // Both branches end at 54 frames: 1 + 14 + 15 + 24 or 1 + 14 + 39.
      RunFrames(39);
    }
    EXPECT_NEAR(go->transform()->localPosition().y, c.at09, 1e-3f);  // 0.9 s
    Destroy(go);
  }
}

TEST_F(MyTweenTest, RestartsOnEveryActivationAndStopsWhereItIs) {
  MyTween* tw = Make(MyTween::Mode::Scale, AnimationCurve::Linear(0, 0, 1, 1), 1);
  go->SetActive(true);
  RunSeconds(0.5);
  EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-3f);
  go->SetActive(false);  // stops with its object
  go->SetActive(true);   // and starts over
  // One frame into the new run the scale is 1 + 2/60, about 1.03. A tween that went on from before
  // would be above 2.
  EXPECT_NEAR(go->transform()->localScale().x, 1.0f + 2.0f / 60, 1e-3f);
  RunSeconds(0.25);
  tw->Stop();
  float kept = go->transform()->localScale().x;
  RunSeconds(0.5);
  EXPECT_EQ(go->transform()->localScale().x, kept);
  EXPECT_FALSE(tw->playing());
  tw->TweenMode = MyTween::Mode::None;
  tw->Play();  // nothing to play
  EXPECT_FALSE(tw->playing());
}

TEST_F(MyTweenTest, WorldRotationInsideATurnedParent) {
  MyTween* tw = Make(MyTween::Mode::EulerAngles, AnimationCurve::Linear(0, 0, 1, 1), 1);
  tw->TweenSpoce = MyTween::Spoce::World;
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetEulerAngles({0, 45, 0});
  // The parent is set before the activation, so the tween plays under the turned parent from its
  // first frame.
  go->transform()->SetParent(parent->transform(), false);
  go->SetActive(true);
  RunSeconds(1.1);
  Vector3 e = go->transform()->eulerAngles();
  // The parent's 45 degrees must not show: the tween sets the world rotation, whatever the
  // parent's own is.
  EXPECT_NEAR(e.y, 0.0f, 1e-2f);
  EXPECT_NEAR(e.z, 90.0f, 1e-2f);
}

TEST_F(MyTweenTest, PlaysFromATemplate) {
  // The curve keys are listed with time 1 before time 0, so loading has to cope with keys out of
  // order.
  Json node = Json::parse(R"({
    "name": "Arrow", "components": [ { "type": "MyTween", "TweenMode": 1, "TweenSpoce": 1, "TimeScale": 2,
      "StartPos": {"x": 0, "y": 0, "z": 0}, "EndPos": {"x": 4, "y": 0, "z": 0},
      "Curve": { "keys": [ {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1},
                           {"time": 0, "value": 0, "inTangent": 1, "outTangent": 1} ], "postWrapMode": 2 } } ] })");
  std::string error;
  GameObject* tpl = BuildTemplate(node, &error);
  ASSERT_TRUE(tpl) << error;
  GameObject* copy = Instantiate(tpl);
  RunSeconds(1);  // half of the curve
  // One frame moves the copy by 4/120, about 0.033, so the tolerance allows for one frame more or
  // less.
  EXPECT_NEAR(copy->transform()->localPosition().x, 2.0f, 0.05f);
  RunSeconds(2);  // 3 s: 1.5 units, mirrored back to 0.5
  EXPECT_NEAR(copy->transform()->localPosition().x, 2.0f, 0.05f);
}

}  // namespace
