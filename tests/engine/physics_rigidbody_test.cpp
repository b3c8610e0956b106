// Rigid bodies: a dynamic body falls and comes to rest on boxes; gravity
// switch, kinematic bodies, and a controller on the same object wins.

#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The floor is 1 thick and centred at y -0.5, so its top lies at y 0 and resting heights in the
// tests can be read straight from the shapes.
class RigidbodyTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Physics::SetGravity({0, -35, 0});
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
  }
};

struct FallCase {
  const char* name;
  bool capsule;
  bool colliderOnChild;
  float restingY;  // where the body's object ends up
};

TEST_F(RigidbodyTest, DynamicBodyFallsAndRestsOnABox) {
  // The resting height is half the shape's height: 0.5 for the unit box, 1.0 for the capsule of
  // height 2.
  const FallCase cases[] = {
      {"box", false, false, 0.5f},
      {"capsule", true, false, 1.0f},
      {"box on a child", false, true, 0.5f},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({0, 4, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    GameObject* holder = body;
    if (c.colliderOnChild) {
      holder = GameObject::Create("Part");
      // Passing false keeps the child's local pose, so the part sits at the body's centre and the
      // expected height stays 0.5.
      holder->transform()->SetParent(body->transform(), false);
    }
    if (c.capsule) holder->AddComponent<CapsuleCollider>();  // radius 0.5, height 2
    else holder->AddComponent<BoxCollider>();                  // 1 x 1 x 1
    // Free fall covers about 0.5 * 35 * 0.3 * 0.3 = 1.6 units here, so the body is still in the
    // air. Landing takes about 0.45 s, which leaves the next run more than a second to settle.
    RunSeconds(0.3);
    EXPECT_LT(body->transform()->position().y, 4.0f);  // falling
    RunSeconds(1.5);
    EXPECT_NEAR(body->transform()->position().y, c.restingY, 0.01f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1.0f);
    float settled = body->transform()->position().y;
    // A second look with a tighter tolerance catches a body that slowly sinks or creeps after
    // landing.
    RunSeconds(0.5);
    EXPECT_NEAR(body->transform()->position().y, settled, 0.005f);
    // The extra frame lets the destroyed body leave the world before the next case drops one in
    // the same place.
    Destroy(body);
    RunFrames(1);
  }
}

TEST_F(RigidbodyTest, OnlyDynamicBodiesWithGravityFall) {
  struct Case {
    const char* name;
    bool kinematic, gravity, controller;
  } cases[] = {
      {"kinematic", true, true, false},
      {"gravity off", false, false, false},
      {"with a controller", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({0, 4, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->isKinematic = c.kinematic;
    rb->useGravity = c.gravity;
    body->AddComponent<BoxCollider>();
    if (c.controller) body->AddComponent<CharacterController>();
    RunSeconds(0.5);
    // The comparison is exact because nothing may write the height at all. A falling box would
    // have reached the floor by now.
    EXPECT_EQ(body->transform()->position().y, 4.0f);
    Destroy(body);
    RunFrames(1);
  }
}

TEST_F(RigidbodyTest, LayersThatIgnoreEachOtherPassThrough) {
  GameObject* body = GameObject::Create("Body");
  body->SetLayer(8);
  body->transform()->SetPosition({0, 2, 0});
  body->AddComponent<Rigidbody>();
  body->AddComponent<BoxCollider>();
  // The floor is never given a layer, so it is on layer 0, the other half of this pair. A box that
  // still collided would rest at y 0.5.
  Physics::IgnoreLayerCollision(8, 0);
  RunSeconds(1);
  EXPECT_LT(body->transform()->position().y, -2.0f);
}

}  // namespace
