// Collision geometry: overlap of rotated boxes and capsules, closest
// distances, and the push-out that separates a mover from a solid.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/physics/Shapes.h"

using namespace engine;
using namespace engine::physics;

namespace {

WorldShape Box(Vector3 c, Vector3 size, Vector3 euler = {}) {
  Quaternion q = Quaternion::Euler(euler);
  const Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
  return WorldShape::Box(c, axes, size * 0.5f);
}

struct OverlapCase {
  const char* name;
  WorldShape a, b;
  bool overlap;
};

TEST(PhysicsShapes, OverlapOfBoxesAndCapsules) {
  const OverlapCase cases[] = {
      {"boxes apart", Box({0, 0, 0}, {1, 1, 1}), Box({1.1f, 0, 0}, {1, 1, 1}), false},
      {"boxes sharing a face", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}), true},
      // Bounding boxes overlap, but the turned box's face keeps them apart.
      {"turned box off a corner", Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box({1.2f, 1.2f, 0}, {1, 1, 1}), false},
      {"turned box into a corner", Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box({0.8f, 0.8f, 0}, {1, 1, 1}), true},
      {"capsule just above a box", WorldShape::Capsule({-1, 0.7f, 0}, {1, 0.7f, 0}, 0.25f), Box({}, {1, 1, 1}), true},
      {"capsule too high above a box", WorldShape::Capsule({-1, 0.7f, 0}, {1, 0.7f, 0}, 0.15f), Box({}, {1, 1, 1}),
       false},
      {"capsule through a box", WorldShape::Capsule({0, -5, 0}, {0, 5, 0}, 0.01f), Box({}, {1, 1, 1}), true},
      {"capsule past a turned box's edge", WorldShape::Capsule({0.75f, 0.75f, -3}, {0.75f, 0.75f, 3}, 0.2f),
       Box({}, {1, 1, 1}, {0, 0, 45}), false},
      {"parallel capsules touching", WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
       WorldShape::Capsule({0.9f, 0, 0}, {0.9f, 2, 0}, 0.5f), true},
      {"parallel capsules apart", WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
       WorldShape::Capsule({1.1f, 0, 0}, {1.1f, 2, 0}, 0.5f), false},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlap(c.a, c.b), c.overlap);
    EXPECT_EQ(Overlap(c.b, c.a), c.overlap);
  }
}

TEST(PhysicsShapes, SegmentBoxDistance) {
  WorldShape unit = Box({}, {1, 1, 1});
  Vector3 onSeg, onBox;
  EXPECT_NEAR(SegmentBoxDistanceSq({-3, 2, 0}, {3, 2, 0}, unit, &onSeg, &onBox), 2.25f, 1e-5f);
  EXPECT_NEAR(onBox.y, 0.5f, 1e-5f);
  // Along an edge: the closest points are on the edge line.
  EXPECT_NEAR(SegmentBoxDistanceSq({1, 1, -5}, {1, 1, 5}, unit, nullptr, nullptr), 0.5f, 1e-5f);
  // Ending short of the box: the end point is closest.
  EXPECT_NEAR(SegmentBoxDistanceSq({3, 0, 0}, {2, 0, 0}, unit, &onSeg, nullptr), 2.25f, 1e-5f);
  EXPECT_NEAR(onSeg.x, 2.0f, 1e-5f);
  // Through the box.
  EXPECT_NEAR(SegmentBoxDistanceSq({-3, 0.2f, 0.1f}, {3, 0.2f, 0.1f}, unit, nullptr, nullptr), 0.0f, 1e-6f);
}

TEST(PhysicsShapes, PushOutSeparatesAlongTheShortestWay) {
  Vector3 n;
  float depth;
  // A capsule sunk 0.1 into the top of a box goes up by 0.1.
  ASSERT_TRUE(Penetration(WorldShape::Capsule({0, 0.9f, 0}, {0, 2, 0}, 0.5f), Box({}, {2, 1, 2}), n, depth));
  EXPECT_NEAR(n.y, 1.0f, 1e-4f);
  EXPECT_NEAR(depth, 0.1f, 1e-4f);
  // Boxes overlapping by 0.1 along x part along x, away from the solid.
  ASSERT_TRUE(Penetration(Box({-0.9f, 0, 0}, {1, 1, 1}), Box({}, {1, 1, 1}), n, depth));
  EXPECT_NEAR(n.x, -1.0f, 1e-4f);
  EXPECT_NEAR(depth, 0.1f, 1e-4f);
  // A capsule whose line is inside a wide box leaves by the nearest face
  // (here the top, 0.2 away), clearing its whole radius.
  ASSERT_TRUE(Penetration(WorldShape::Capsule({-0.5f, 0.3f, 0}, {0.5f, 0.3f, 0}, 0.1f), Box({}, {4, 1, 4}), n,
                          depth));
  EXPECT_NEAR(n.y, 1.0f, 1e-4f);
  EXPECT_NEAR(depth, 0.3f, 1e-4f);
  // A box whose bottom (y -0.1) sinks into a capsule's top (y 0) goes up.
  ASSERT_TRUE(Penetration(Box({0, 0.4f, 0}, {1, 1, 1}), WorldShape::Capsule({0, -1, 0}, {0, -0.5f, 0}, 0.5f), n,
                          depth));
  EXPECT_NEAR(n.y, 1.0f, 1e-4f);
  EXPECT_NEAR(depth, 0.1f, 1e-4f);
  EXPECT_FALSE(Penetration(Box({0, 3, 0}, {1, 1, 1}), Box({}, {1, 1, 1}), n, depth));
}

TEST(PhysicsShapes, BoundsOfTurnedShapes) {
  Aabb b = Box({1, 2, 3}, {2, 2, 2}, {0, 45, 0}).bounds();
  EXPECT_NEAR(b.max.x - b.min.x, 2 * std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.max.y - b.min.y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.center().z, 3.0f, 1e-5f);
  Aabb c = WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f).bounds();
  EXPECT_EQ(c.min, (Vector3{-0.5f, -0.5f, -0.5f}));
  EXPECT_EQ(c.max, (Vector3{0.5f, 2.5f, 0.5f}));
}

}  // namespace
