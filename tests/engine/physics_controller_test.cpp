// The character controller: standing on boxes, falling off their edges,
// sliding along walls, slope limits, and a disabled controller.

#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class ControlledWalker : public Behaviour {
  TOLVAN_COMPONENT(ControlledWalker, Behaviour)
 public:
  Vector3 velocity{};
  void Update() override { GetComponent<CharacterController>()->SimpleMove(velocity); }
};

class CharacterControllerTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Physics::SetGravity({0, -35, 0});
  }

  static GameObject* Solid(Vector3 pos, Vector3 size, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    GameObject* go = GameObject::Create("Solid");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }

  // A capsule 2 tall, radius 0.5, whose object stands at its feet.
  ControlledWalker* Character(Vector3 feet, Vector3 velocity, float slopeLimit = 45) {
    GameObject* go = GameObject::Create("Character");
    go->transform()->SetPosition(feet);
    cc = go->AddComponent<CharacterController>();
    cc->radius = 0.5f;
    cc->height = 2;
    cc->center = {0, 1, 0};
    cc->slopeLimit = slopeLimit;
    auto* w = go->AddComponent<ControlledWalker>();
    w->velocity = velocity;
    return w;
  }
  Vector3 Feet() const { return cc->transform()->position(); }

  CharacterController* cc = nullptr;
};

TEST_F(CharacterControllerTest, FallsOntoABoxAndStandsStill) {
  Solid({0, -0.5f, 0}, {4, 1, 4});
  Character({0, 2, 0}, {});
  RunSeconds(1);
  EXPECT_NEAR(Feet().y, 0.0f, 0.01f);
  EXPECT_TRUE(cc->isGrounded());
  for (int i = 0; i < 120; ++i) {
    RunFrames(1);
    ASSERT_NEAR(Feet().y, 0.0f, 0.01f) << "frame " << i;
    ASSERT_TRUE(cc->isGrounded());
  }
  EXPECT_NEAR(Feet().x, 0.0f, 1e-4f);
  EXPECT_NEAR(Feet().z, 0.0f, 1e-4f);
}

TEST_F(CharacterControllerTest, StandsOnARotatedScaledBox) {
  // A unit box stretched to 4 x 1 x 4 and turned 45 degrees: its top is at y 0.
  Solid({0, -0.5f, 0}, {1, 1, 1}, {0, 45, 0}, {4, 1, 4});
  // Near the corner at z 2.83 that only the turned box has (unturned, it
  // would end at z 2, further away than the capsule's radius).
  Character({0, 1, 2.55f}, {});
  RunSeconds(1);
  EXPECT_NEAR(Feet().y, 0.0f, 0.01f);
  EXPECT_NEAR(Feet().z, 2.55f, 0.01f);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, WalksOffTheEdgeAndFalls) {
  Solid({0, -0.5f, 0}, {4, 1, 4});  // ends at z 2
  Character({0, 0, 0}, {0, 0, 3});
  RunSeconds(0.4);  // z 1.2: still on the box
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet().y, 0.0f, 0.01f);
  RunSeconds(1.2);  // z 4.8: well past the edge
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_LT(Feet().y, -2.0f);
  EXPECT_GT(Feet().z, 4.0f);  // the fall does not stop the forward motion
}

TEST_F(CharacterControllerTest, SlidesAlongASideWall) {
  Solid({0, -0.5f, 0}, {20, 1, 40});
  Solid({2, 1, 0}, {1, 2, 40});  // inner face at x 1.5
  Character({0, 0, -10}, {5, 0, 5});
  RunSeconds(1);
  EXPECT_NEAR(Feet().x, 1.0f, 0.02f);   // pressed against the wall
  EXPECT_NEAR(Feet().z, -5.0f, 0.1f);   // at full forward speed
  EXPECT_NEAR(Feet().y, 0.0f, 0.02f);   // the wall does not lift it
  EXPECT_TRUE(cc->collisionFlags() & CollisionFlags::Sides);
  EXPECT_TRUE(cc->isGrounded());
}

struct SlopeCase {
  const char* name;
  float rampDegrees;
  float slopeLimit;
  bool climbs;
};

TEST_F(CharacterControllerTest, ClimbsOnlySlopesWithinTheLimit) {
  const SlopeCase cases[] = {
      {"30 degree ramp, limit 45", 30, 45, true},
      {"60 degree ramp, limit 45", 60, 45, false},
      {"60 degree ramp, limit 80", 60, 80, true},
  };
  for (const SlopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().Clear();
    Solid({0, -0.5f, 0}, {10, 1, 40});
    // A long slab tilted up towards +z, its lower edge buried at z 2.
    float a = c.rampDegrees * kDeg2Rad;
    Vector3 centre{0, std::sin(a) * 5 - std::cos(a) * 0.5f, 2 + std::cos(a) * 5};
    Solid(centre, {10, 1, 10}, {-c.rampDegrees, 0, 0});
    Character({0, 0, 0}, {0, 0, 4}, c.slopeLimit);
    RunSeconds(1.5);
    if (c.climbs) EXPECT_GT(Feet().y, 1.0f);
    else EXPECT_LT(Feet().y, 0.3f);
  }
}

TEST_F(CharacterControllerTest, DisabledControllerNeitherMovesNorFalls) {
  Character({0, 3, 0}, {0, 0, 5});
  cc->SetEnabled(false);
  RunSeconds(0.5);
  EXPECT_EQ(Feet(), (Vector3{0, 3, 0}));
  EXPECT_FALSE(cc->SimpleMove({1, 0, 0}));
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(Feet(), (Vector3{0, 3, 0}));
  cc->SetEnabled(true);
  RunSeconds(0.2);
  EXPECT_LT(Feet().y, 3.0f);
  EXPECT_GT(Feet().z, 0.5f);
}

}  // namespace
