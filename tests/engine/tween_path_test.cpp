// Paths: Catmull-Rom through the points at an even speed, and path tweens.

#include <gtest/gtest.h>

#include "engine/tween/Path.h"
#include "engine/tween/Tween.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::tween;

namespace {

TEST(TweenPath, CatmullRomPassesThroughItsPointsAtAnEvenSpeed) {
  Path p;
  const std::vector<Vector3> pts = {{0, 0, 0}, {4, 2, 3}, {8, 0, 6}};
  p.Build(pts, PathType::CatmullRom, 10);
  EXPECT_EQ(p.PointAt(0), pts[0]);
  EXPECT_EQ(p.PointAt(1), pts[2]);
  // By symmetry the middle point is half way along.
  Vector3 mid = p.PointAt(0.5f);
  EXPECT_NEAR((mid - pts[1]).magnitude(), 0.0f, 0.05f);
  // Equal fractions cover equal lengths (measured on a finer walk).
  float prevLen = -1;
  Vector3 prev = p.PointAt(0);
  for (int i = 1; i <= 10; ++i) {
    float len = 0;
    Vector3 q = prev;
    for (int k = 1; k <= 20; ++k) {
      Vector3 r = p.PointAt((i - 1 + k / 20.0f) / 10.0f);
      len += (r - q).magnitude();
      q = r;
    }
    if (prevLen > 0) {
      EXPECT_NEAR(len, prevLen, prevLen * 0.05f) << "tenth " << i;
    }
    prevLen = len;
    prev = q;
  }
  EXPECT_GT(p.length(), (pts[2] - pts[0]).magnitude());  // it bends, so it is longer than the chord
}

TEST(TweenPath, LinearPathIsStraightSegments) {
  Path p;
  p.Build({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, PathType::Linear, 10);
  EXPECT_FLOAT_EQ(p.length(), 7.0f);
  Vector3 q = p.PointAt(5.0f / 7.0f);
  EXPECT_NEAR(q.x, 3.0f, 1e-4f);
  EXPECT_NEAR(q.y, 2.0f, 1e-4f);
}

class PathTweenTest : public tolvan::test::WorldTest {};

TEST_F(PathTweenTest, StartsWhereTheTransformIsAndEndsOnTheLastPoint) {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 10, -15});
  Vector3 e{0, 3, 6};
  Vector3 m = cam->transform()->position() + (e - cam->transform()->position()) * 0.5f + Vector3{2, 0, -1};
  int updates = 0;
  bool done = false;
  // The first waypoint is the start itself: it is not repeated.
  DoPath(cam->transform(), {cam->transform()->position(), m, e}, 1, PathType::CatmullRom, 10)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { done = true; });
  RunFrames(1);
  Vector3 first = cam->transform()->position();
  EXPECT_LT((first - Vector3{0, 10, -15}).magnitude(), 1.0f);  // a small first step, no jump
  RunSeconds(1);
  EXPECT_EQ(cam->transform()->position(), e);
  EXPECT_TRUE(done);
  EXPECT_EQ(updates, 60);
}

}  // namespace
