// Trigger contacts: swept so that thin triggers are never stepped over,
// once per entry, which pairs meet, teleports, and callbacks that destroy.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/Layers.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/PhysicsObjects.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Records what its object is told. The name is stored before the hook runs, so a hook that
// destroys objects cannot lose the entry.
class TriggerLog : public Behaviour {
  TOLVAN_COMPONENT(TriggerLog, Behaviour)
 public:
  std::vector<std::string> entered;
  int exits = 0;
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    entered.push_back(other.gameObject()->name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider&) override { ++exits; }
};

// Moves its object forward every frame, by its controller or by placement.
class Runner : public Behaviour {
  TOLVAN_COMPONENT(Runner, Behaviour)
 public:
  float speed = 17;
  bool useController = true;
  // SimpleMove takes a velocity, while a placement needs this frame's distance, so only the second
  // branch multiplies by the frame time.
  void Update() override {
    if (useController) GetComponent<CharacterController>()->SimpleMove({0, 0, speed});
    else transform()->SetPosition(transform()->position() + Vector3{0, 0, speed * Time::deltaTime()});
  }
};

class PhysicsTriggerTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Physics::SetGravity({0, -35, 0});
  }

  static GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger) {
    return tolvan::test::MakeBox(name, pos, size, trigger);
  }

  // A squad-like root: controller, rigid body and capsule, tagged "Player".
  static GameObject* Squad(float radius, Vector3 pos) {
    // Controller and capsule get the same shape, spanning y 0 to 1 above the object's origin. The
    // rigid body is left dynamic, so tests that place the squad by hand make it kinematic first,
    // or gravity would move it too.
    GameObject* go = GameObject::Create("Squad");
    go->SetTag("Player");
    go->transform()->SetPosition(pos);
    auto* cc = go->AddComponent<CharacterController>();
    cc->radius = radius;
    cc->height = 1;
    cc->center = {0, 0.5f, 0};
    cc->slopeLimit = 80;
    go->AddComponent<Rigidbody>();
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->radius = radius;
    cap->height = 1;
    cap->center = {0, 0.5f, 0};
    return go;
  }

  // Runs frames of a chosen length, so that one test can cover several frame rates.
  static void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) FrameLoop::RunFrame(dt);
  }
};

struct SweepCase {
  const char* name;
  bool controller;
  // Together with the frame time this decides whether testing end positions would be enough. A
  // radius of 0.02 touches a 0.1 thick gate over only 0.14 units of travel, but one frame at speed
  // 17 covers 0.28 units at 60 fps and 0.85 at 20 fps. Even radius 0.3, with 0.7 units of contact,
  // can be stepped over at 20 fps.
  float radius;
  double dt;
};

TEST_F(PhysicsTriggerTest, RunnerAt17UnitsPerSecondEntersEveryThinTriggerOnce) {
  const SweepCase cases[] = {
      {"controller, 60 fps", true, 0.3f, 1.0 / 60},
      {"controller, 20 fps", true, 0.3f, 1.0 / 20},
      {"placed, thin capsule, 60 fps", false, 0.02f, 1.0 / 60},
      {"placed, thin capsule, 20 fps", false, 0.02f, 1.0 / 20},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().Clear();
    // The floor reaches from z -30 to z 230, so the runner, which covers about 17 * 7 = 119 units,
    // never runs off its end.
    Box("Floor", {0, -0.5f, 100}, {10, 1, 260}, false);
    std::vector<TriggerLog*> gates;
    for (int i = 0; i < 60; ++i) {
      // Each gate spans y -0.5 to 2.5 and so covers the squad's full height. Gates stand 1.7
      // apart, which is just two steps at 20 fps.
      GameObject* g = Box("Gate" + std::to_string(i), {0, 1, 2 + i * 1.7f}, {4, 3, 0.1f}, true);
      gates.push_back(g->AddComponent<TriggerLog>());
    }
    GameObject* squad = Squad(c.radius, {0, 0, 0});
    // Kinematic, so that gravity leaves the height alone and the runner's placements decide the
    // path.
    if (!c.controller) squad->GetComponent<Rigidbody>()->isKinematic = true;
    auto* own = squad->AddComponent<TriggerLog>();
    auto* runner = squad->AddComponent<Runner>();
    runner->useController = c.controller;
    Frames(static_cast<int>(7.0 / c.dt), c.dt);  // 7 s: well past the last gate at z 102.3

    // Stops here if the runner fell short, since the gate checks below would then fail for the
    // wrong reason.
    ASSERT_GT(squad->transform()->position().z, 105.0f);
    for (size_t i = 0; i < gates.size(); ++i)
      EXPECT_EQ(gates[i]->entered, std::vector<std::string>{"Squad"}) << "gate " << i;
    // The squad carries both a controller and a capsule, yet each crossing must count once on its
    // side as well. The first and last names show that the contacts were reported along the path.
    EXPECT_EQ(own->entered.size(), gates.size());
    EXPECT_EQ(own->entered.front(), "Gate0");
    EXPECT_EQ(own->entered.back(), "Gate59");
  }
}

TEST_F(PhysicsTriggerTest, EnterOncePerEntryAndAgainAfterLeaving) {
  auto* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true)->AddComponent<TriggerLog>();
  GameObject* mover = Box("Mover", {0, 0, -5}, {0.5f, 0.5f, 0.5f}, false);
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  auto* moverLog = mover->AddComponent<TriggerLog>();
  // Every placement gets a frame of its own, so the contact pass sees each position in turn.
  auto place = [&](float z) {
    mover->transform()->SetPosition({0, 0, z});
    RunFrames(1);
  };
  place(-5);
  place(-0.5f);  // in (a 4.5-unit jump in one frame is a teleport: only the end is tested)
  for (int i = 0; i < 10; ++i) place(-0.5f + 0.05f * i);  // stays in for ten frames
  EXPECT_EQ(gate->entered.size(), 1u);
  EXPECT_EQ(moverLog->entered, std::vector<std::string>{"Gate"});
  // The gate ends at z 1 and the mover's near side is now at 2.75, so they are clearly apart.
  place(3);  // out
  EXPECT_EQ(gate->exits, 1);
  place(0);  // in again
  EXPECT_EQ(gate->entered.size(), 2u);
  EXPECT_EQ(moverLog->entered.size(), 2u);
}

// In the case names, moving means having a rigid body; nothing changes position in this test. What
// decides is the trigger flags, the bodies and the layers.
struct PairCase {
  const char* name;
  bool aTrigger, aBody;
  bool bTrigger, bBody;
  // Makes B a child of A without a body of its own, whatever bBody says, so both colliders belong
  // to A's body.
  bool sameBody;
  bool ignoreLayers;
  bool meet;
};

TEST_F(PhysicsTriggerTest, WhichPairsMeet) {
  const PairCase cases[] = {
      {"static trigger, static solid", true, false, false, false, false, false, false},
      {"static trigger, moving solid", true, false, false, true, false, false, true},
      {"moving trigger, static solid", true, true, false, false, false, false, true},
      {"moving trigger, moving trigger", true, true, true, true, false, false, true},
      {"two solids, one moving", false, false, false, true, false, false, false},
      {"two colliders of one body", true, true, false, true, true, false, false},
      {"layers that ignore each other", true, false, false, true, false, true, false},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().Clear();
    // Ignored layer pairs are settings of the whole physics system, so they are reset along with
    // the world and cannot leak from one case into another.
    Physics::Reset();
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1}, c.aTrigger);
    // The unit boxes overlap by 0.5 along x in every case, so a pair that does not meet is kept
    // apart by the rules, not by distance.
    GameObject* b = Box("B", {0.5f, 0, 0}, {1, 1, 1}, c.bTrigger);
    if (c.aBody) a->AddComponent<Rigidbody>()->isKinematic = true;
    if (c.bBody && !c.sameBody) b->AddComponent<Rigidbody>()->isKinematic = true;
    // Passing true keeps B's world position, and with it the overlap.
    if (c.sameBody) b->transform()->SetParent(a->transform(), true);
    if (c.ignoreLayers) {
      a->SetLayer(LayerMask::NameToLayer("Obstacle"));
      b->SetLayer(LayerMask::NameToLayer("Museum"));
      Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Obstacle"), LayerMask::NameToLayer("Museum"));
    }
    auto* la = a->AddComponent<TriggerLog>();
    auto* lb = b->AddComponent<TriggerLog>();
    // The second frame would show an entry wrongly reported again while the boxes still overlap.
    RunFrames(2);
    EXPECT_EQ(la->entered.size(), c.meet ? 1u : 0u);
    EXPECT_EQ(lb->entered.size(), c.meet ? 1u : 0u);
  }
}

TEST_F(PhysicsTriggerTest, TeleportIsNotSweptButItsLandingCounts) {
  std::vector<TriggerLog*> gates;
  for (int i = 0; i < 10; ++i)
    gates.push_back(Box("Gate" + std::to_string(i), {0, 0, i * 2.0f}, {2, 2, 0.1f}, true)->AddComponent<TriggerLog>());
  GameObject* mover = Box("Mover", {0, 0, -10}, {0.2f, 0.2f, 0.2f}, false);
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  // Lets physics see the mover at z -10 first, so that the next placement counts as a jump from
  // there.
  RunFrames(1);
  mover->transform()->SetPosition({0, 0, 30});  // across every gate in one frame
  RunFrames(1);
  for (auto* g : gates) EXPECT_TRUE(g->entered.empty());
  // A jump of 22 units back, again too far to be swept, but the end position is tested and gate 4
  // stands at z 8.
  mover->transform()->SetPosition({0, 0, 8});  // lands inside gate 4
  RunFrames(1);
  EXPECT_EQ(gates[4]->entered.size(), 1u);
}

TEST_F(PhysicsTriggerTest, ChildCollidersOfABodyReportThemselves) {
  GameObject* squad = Squad(0.3f, {0, 0, -3});
  squad->GetComponent<Rigidbody>()->isKinematic = true;
  // With the controller off and the body kinematic, only the runner's placements move the squad.
  // It goes from z -3 to about z 5.5 in half a second, past the high trigger at z 0.
  squad->GetComponent<CharacterController>()->SetEnabled(false);
  // The member gets no rigid body; it moves as part of the squad's body once it is parented below.
  GameObject* member = Box("Member", {}, {0.4f, 0.4f, 0.4f}, true);
  member->SetTag("Monster");
  member->transform()->SetParent(squad->transform(), false);
  member->transform()->SetLocalPosition({0, 3, 0});  // above the squad's own capsule
  auto* memberLog = member->AddComponent<TriggerLog>();
  // A trigger high above the road: only the member passes through it.
  auto* high = Box("High", {0, 3, 0}, {2, 1, 0.1f}, true)->AddComponent<TriggerLog>();
  std::vector<std::string> tags;
  // The callback must receive the collider that made contact. Had it been given the root of the
  // body, the tag would be Player instead of Monster.
  high->onEnter = [&](Collider& other) { tags.push_back(other.gameObject()->tag()); };
  auto* runner = squad->AddComponent<Runner>();
  runner->useController = false;
  RunSeconds(0.5);
  EXPECT_EQ(high->entered, std::vector<std::string>{"Member"});
  EXPECT_EQ(tags, std::vector<std::string>{"Monster"});
  EXPECT_EQ(memberLog->entered, std::vector<std::string>{"High"});
}

TEST_F(PhysicsTriggerTest, CallbacksMayDestroyEitherSide) {
  GameObject* mover = Box("Mover", {0, 0, -1}, {0.5f, 0.5f, 0.5f}, false);
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* first = Box("First", {0, 0, 0}, {1, 1, 0.1f}, true);
  GameObject* second = Box("Second", {0, 0, 0.2f}, {1, 1, 0.1f}, true);
  // Whichever is told first destroys the mover and both triggers: nothing
  // else may be told, and nothing may touch the destroyed objects.
  int told = 0;
  auto destroyAll = [&](Collider& other) {
    ++told;
    Destroy(other.gameObject());
    Destroy(first);
    Destroy(second);
  };
  first->AddComponent<TriggerLog>()->onEnter = destroyAll;
  second->AddComponent<TriggerLog>()->onEnter = destroyAll;
  RunFrames(1);
  // The mover now spans z -0.15 to 0.35, which takes in the first trigger (-0.05 to 0.05) and the
  // second (0.15 to 0.25).
  mover->transform()->SetPosition({0, 0, 0.1f});  // touches both in one step
  // One frame makes the contact, and another would reveal a late callback to something already
  // destroyed.
  RunFrames(2);
  EXPECT_EQ(told, 1);
}

}  // namespace
