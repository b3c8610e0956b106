// What the physics caches must never get wrong: static colliders that game
// code moves, resizes, re-parents, disables or destroys are met (or not) as
// they are now, by trigger contacts and by the character controller alike.
// Each test first lets the statics settle for a few steps, so that they sit
// in the world's index of resting colliders when they are changed.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/PhysicsObjects.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class ContactLog : public Behaviour {
  TOLVAN_COMPONENT(ContactLog, Behaviour)
 public:
  int enters = 0, exits = 0;
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider&) override { ++exits; }
};

class Walker : public Behaviour {
  TOLVAN_COMPONENT(Walker, Behaviour)
 public:
  Vector3 velocity{};
  void Update() override { GetComponent<CharacterController>()->SimpleMove(velocity); }
};

class PhysicsCacheTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Physics::SetGravity({0, -35, 0});
    Scenery();
  }

  // Resting statics away from the action, so that the index is in use.
  static void Scenery() {
    for (int i = 0; i < 40; ++i) Box("Scenery", {30, 0, 2.0f * i}, {1, 1, 1}, i % 3 == 0);
  }

  // A fresh world for the next case of a table.
  static void Restart() {
    World::Get().Clear();
    Physics::Reset();
    Physics::SetGravity({0, -35, 0});
    Scenery();
  }

  static GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger) {
    return tolvan::test::MakeBox(name, pos, size, trigger);
  }

  // A unit box on a kinematic body at the origin: it moves only when placed.
  static GameObject* Body(Vector3 pos = {}) {
    GameObject* go = Box("Body", pos, {1, 1, 1}, false);
    go->AddComponent<Rigidbody>()->isKinematic = true;
    return go;
  }

  // Steps enough for new statics to join the index.
  void Settle() { RunFrames(5); }
};

struct ChangeCase {
  const char* name;
  // Builds a static trigger clear of the body at the origin, and returns the
  // change that makes it overlap the body and the one that undoes it.
  std::function<GameObject*(std::function<void()>& reach, std::function<void()>& undo)> build;
};

TEST_F(PhysicsCacheTest, ChangedStaticMeetsTheBodyWhereItIsNow) {
  const ChangeCase cases[] = {
      {"moved", [](auto& reach, auto& undo) {
         GameObject* g = Box("Gate", {5, 0, 0}, {1, 1, 1}, true);
         reach = [g] { g->transform()->SetPosition({0.5f, 0, 0}); };
         undo = [g] { g->transform()->SetPosition({5, 0, 0}); };
         return g;
       }},
      {"moved by its parent", [](auto& reach, auto& undo) {
         GameObject* holder = GameObject::Create("Holder");
         holder->transform()->SetPosition({5, 0, 0});
         GameObject* g = Box("Gate", {}, {1, 1, 1}, true);
         g->transform()->SetParent(holder->transform(), false);
         reach = [holder] { holder->transform()->SetPosition({0.5f, 0, 0}); };
         undo = [holder] { holder->transform()->SetPosition({5, 0, 0}); };
         return g;
       }},
      {"turned by its parent", [](auto& reach, auto& undo) {
         // A long thin gate beside the body, swung round to lie across it.
         GameObject* holder = GameObject::Create("Holder");
         holder->transform()->SetPosition({0, 0, 3});
         GameObject* g = Box("Gate", {}, {0.2f, 1, 8}, true);
         g->GetComponent<BoxCollider>()->center = {0, 0, 4};  // z 3..11 at first
         g->transform()->SetParent(holder->transform(), false);
         reach = [holder] { holder->transform()->SetEulerAngles({0, 180, 0}); };
         undo = [holder] { holder->transform()->SetEulerAngles({0, 0, 0}); };
         return g;
       }},
      {"moved by its grandparent", [](auto& reach, auto& undo) {
         // The holder's own child has no collider: the notice must reach
         // the gate two levels down.
         GameObject* holder = GameObject::Create("Holder");
         holder->transform()->SetPosition({5, 0, 0});
         GameObject* middle = GameObject::Create("Middle");
         middle->transform()->SetParent(holder->transform(), false);
         GameObject* g = Box("Gate", {}, {1, 1, 1}, true);
         g->transform()->SetParent(middle->transform(), false);
         reach = [holder] { holder->transform()->SetPosition({0.5f, 0, 0}); };
         undo = [holder] { holder->transform()->SetPosition({5, 0, 0}); };
         return g;
       }},
      {"re-parented in place", [](auto& reach, auto& undo) {
         // Its local place kept under another holder: only the parent changes.
         GameObject* away = GameObject::Create("Away");
         away->transform()->SetPosition({5, 0, 0});
         GameObject* near = GameObject::Create("Near");
         near->transform()->SetPosition({0.5f, 0, 0});
         GameObject* g = Box("Gate", {}, {1, 1, 1}, true);
         g->transform()->SetParent(away->transform(), false);
         reach = [g, near] { g->transform()->SetParent(near->transform(), false); };
         undo = [g, away] { g->transform()->SetParent(away->transform(), false); };
         return g;
       }},
      {"moved twice between two steps, nothing read in between", [](auto& reach, auto& undo) {
         GameObject* g = Box("Gate", {5, 0, 0}, {1, 1, 1}, true);
         reach = [g] {
           g->transform()->SetLocalPosition({9, 0, 0});
           g->transform()->SetLocalPosition({0.5f, 0, 0});
         };
         undo = [g] {
           g->transform()->SetLocalPosition({0.5f, 9, 0});
           g->transform()->SetLocalPosition({5, 0, 0});
         };
         return g;
       }},
      {"its parent moved, then its sibling", [](auto& reach, auto& undo) {
         // The parent's move marks both children; the sibling's own move
         // afterwards must not hide the gate's.
         GameObject* holder = GameObject::Create("Holder");
         holder->transform()->SetPosition({5, 0, 0});
         GameObject* g = Box("Gate", {}, {1, 1, 1}, true);
         g->transform()->SetParent(holder->transform(), false);
         GameObject* sibling = Box("Sibling", {0, 0, 20}, {1, 1, 1}, true);
         sibling->transform()->SetParent(holder->transform(), false);
         reach = [holder, sibling] {
           holder->transform()->SetPosition({0.5f, 0, 0});
           sibling->transform()->SetLocalPosition({0, 0, 30});
         };
         undo = [holder, sibling] {
           holder->transform()->SetPosition({5, 0, 0});
           sibling->transform()->SetLocalPosition({0, 0, 20});
         };
         return g;
       }},
      {"box size", [](auto& reach, auto& undo) {
         GameObject* g = Box("Gate", {5, 0, 0}, {1, 1, 1}, true);
         auto* box = g->GetComponent<BoxCollider>();
         reach = [box] { box->size = {10, 1, 1}; };
         undo = [box] { box->size = {1, 1, 1}; };
         return g;
       }},
      {"box size copied from another box's", [](auto& reach, auto& undo) {
         GameObject* g = Box("Gate", {5, 0, 0}, {1, 1, 1}, true);
         auto* box = g->GetComponent<BoxCollider>();
         // Far from the body, never in its way.
         auto* wide = Box("Wide", {0, 40, 0}, {10, 1, 1}, true)->GetComponent<BoxCollider>();
         auto* unit = Box("Unit", {0, 50, 0}, {1, 1, 1}, true)->GetComponent<BoxCollider>();
         reach = [box, wide] { box->size = wide->size; };
         undo = [box, unit] { box->size = unit->size; };
         return g;
       }},
      {"box center", [](auto& reach, auto& undo) {
         GameObject* g = Box("Gate", {5, 0, 0}, {1, 1, 1}, true);
         auto* box = g->GetComponent<BoxCollider>();
         reach = [box] { box->center = {-4.5f, 0, 0}; };
         undo = [box] { box->center = {}; };
         return g;
       }},
      {"capsule radius", [](auto& reach, auto& undo) {
         GameObject* g = GameObject::Create("Gate");
         g->transform()->SetPosition({5, 0, 0});
         auto* cap = g->AddComponent<CapsuleCollider>();
         cap->isTrigger = true;
         reach = [cap] { cap->radius = 5; };
         undo = [cap] { cap->radius = 0.5f; };
         return g;
       }},
      {"capsule height", [](auto& reach, auto& undo) {
         GameObject* g = GameObject::Create("Gate");
         g->transform()->SetPosition({3, 0, 0});
         auto* cap = g->AddComponent<CapsuleCollider>();
         cap->isTrigger = true;
         cap->radius = 0.25f;
         cap->height = 1;
         cap->direction = 0;
         reach = [cap] { cap->height = 8; };
         undo = [cap] { cap->height = 1; };
         return g;
       }},
      {"capsule direction", [](auto& reach, auto& undo) {
         GameObject* g = GameObject::Create("Gate");
         g->transform()->SetPosition({3, 0, 0});
         auto* cap = g->AddComponent<CapsuleCollider>();
         cap->isTrigger = true;
         cap->radius = 0.25f;
         cap->height = 8;
         cap->direction = 2;
         reach = [cap] { cap->direction = 0; };
         undo = [cap] { cap->direction = 2; };
         return g;
       }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    GameObject* body = Body();
    auto* bodyLog = body->AddComponent<ContactLog>();
    std::function<void()> reach, undo;
    auto* gate = c.build(reach, undo)->AddComponent<ContactLog>();
    Settle();
    ASSERT_EQ(gate->enters, 0);
    reach();
    RunFrames(1);
    EXPECT_EQ(gate->enters, 1);
    EXPECT_EQ(bodyLog->enters, 1);
    RunFrames(3);
    EXPECT_EQ(gate->enters, 1);  // once per entry, however long it stays
    undo();
    RunFrames(1);
    EXPECT_EQ(gate->exits, 1);
    EXPECT_EQ(bodyLog->exits, 1);
    Settle();
    EXPECT_EQ(gate->enters, 1);
  }
}

struct LayoutCase {
  const char* name;
  std::vector<std::pair<Vector3, Vector3>> triggers;  // position, size
  std::vector<Vector3> visits;                         // where the body lands, one step each
};

LayoutCase Spread() {
  LayoutCase c{"spread far apart, one long", {{{0, 0, -100}, {1, 1, 40}}}, {{0, 0, -100}}};
  for (int i = 0; i < 30; ++i) {
    c.triggers.push_back({{0, 0, 1000.0f * i}, {1, 1, 1}});
    c.visits.push_back({0, 0, 1000.0f * i});
  }
  return c;
}

LayoutCase UnderAHugeFloor() {
  LayoutCase c{"above a floor a million long", {{{0, -5, 0}, {10, 1, 1000000}}}, {{0, -5, 500000}}};
  for (int i = 0; i < 30; ++i) {
    c.triggers.push_back({{0, 0, 3.0f * i}, {1, 1, 1}});
    c.visits.push_back({0, 0, 3.0f * i});
  }
  return c;
}

LayoutCase Stacked() {
  LayoutCase c{"all in one place", {}, {{0, 0, 0}}};
  for (int i = 0; i < 30; ++i) c.triggers.push_back({{0, 0, 0}, {1, 1, 1}});
  return c;
}

LayoutCase Flat() {
  LayoutCase c{"no depth along z", {}, {}};
  for (int i = 0; i < 30; ++i) {
    c.triggers.push_back({{0, 0, 2.0f * i}, {1, 1, 0}});
    c.visits.push_back({0, 0, 2.0f * i});
  }
  return c;
}

TEST_F(PhysicsCacheTest, EveryRestingStaticIsMetOnceWhateverTheLayout) {
  for (const LayoutCase& c : {Spread(), UnderAHugeFloor(), Stacked(), Flat()}) {
    SCOPED_TRACE(c.name);
    Restart();
    GameObject* body = Body({0, 50, 0});
    std::vector<ContactLog*> logs;
    for (auto& [pos, size] : c.triggers) logs.push_back(Box("Trigger", pos, size, true)->AddComponent<ContactLog>());
    Settle();
    for (Vector3 at : c.visits) {
      body->transform()->SetPosition(at);
      RunFrames(1);
    }
    body->transform()->SetPosition({0, 50, 0});
    RunFrames(1);
    for (size_t i = 0; i < logs.size(); ++i) {
      EXPECT_EQ(logs[i]->enters, 1) << "trigger " << i;
      EXPECT_EQ(logs[i]->exits, 1) << "trigger " << i;
    }
  }
}

struct WallCase {
  const char* name;
  Vector3 position, size;          // at first: clear of the lane
  Vector3 movedTo, resizedTo;      // then: across it
};

TEST_F(PhysicsCacheTest, ControllerStopsAtAWallPutInItsWay) {
  const WallCase cases[] = {
      {"moved", {20, 1, 5}, {4, 2, 0.5f}, {0, 1, 5}, {4, 2, 0.5f}},
      {"resized", {3, 1, 5}, {0.5f, 2, 0.5f}, {3, 1, 5}, {8, 2, 0.5f}},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // A floor far longer than everything else, and steps beside the lane.
    Box("Floor", {0, -0.5f, 0}, {10, 1, 1000000}, false);
    for (int i = 0; i < 30; ++i) Box("Step", {-3, 0.25f, 0.5f * i}, {0.4f, 0.5f, 0.4f}, false);
    GameObject* wall = Box("Wall", c.position, c.size, false);
    GameObject* walker = GameObject::Create("Walker");
    auto* cc = walker->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};  // radius 0.5, height 2, standing at its feet
    auto* walk = walker->AddComponent<Walker>();
    Settle();
    ASSERT_TRUE(cc->isGrounded());
    if (c.movedTo != c.position) wall->transform()->SetPosition(c.movedTo);
    if (c.resizedTo != c.size) wall->GetComponent<BoxCollider>()->size = c.resizedTo;
    walk->velocity = {0, 0, 5};
    RunSeconds(2);
    // The wall's near face is at z 4.75.
    EXPECT_NEAR(walker->transform()->position().z, 4.25f, 0.02f);
    EXPECT_NEAR(walker->transform()->position().y, 0.0f, 0.02f);
    EXPECT_TRUE(cc->isGrounded());
    // Taken away again, it no longer stops the walker.
    wall->transform()->SetPosition({20, 1, 5});
    RunSeconds(1);
    EXPECT_GT(walker->transform()->position().z, 8.0f);
  }
}

// A moved object's colliders all leave the index, and a static the body
// never touches stays quiet while others beside it come and go.
TEST_F(PhysicsCacheTest, EveryColliderOfAMovedObjectMeetsTheBody) {
  GameObject* body = Body();
  auto* bodyLog = body->AddComponent<ContactLog>();
  GameObject* gate = Box("Gate", {5, 0, 0}, {1, 1, 1}, true);
  auto* second = gate->AddComponent<BoxCollider>();
  second->isTrigger = true;
  second->center = {0, 0, 0.4f};
  auto* bystander = Box("Bystander", {-5, 0, 0}, {1, 1, 1}, true)->AddComponent<ContactLog>();
  Settle();
  ASSERT_EQ(bodyLog->enters, 0);
  gate->transform()->SetPosition({0.5f, 0, 0});
  RunFrames(1);
  EXPECT_EQ(bodyLog->enters, 2);  // one per collider of the gate
  gate->transform()->SetPosition({5, 0, 0});
  RunFrames(1);
  EXPECT_EQ(bodyLog->exits, 2);
  // Destroyed while resting, right after a move: not met.
  Settle();
  gate->transform()->SetPosition({0.5f, 0, 0});
  DestroyImmediate(gate);  // its notice is still waiting for the next step
  RunFrames(2);
  EXPECT_EQ(bodyLog->enters, 2);
  EXPECT_EQ(bystander->enters, 0);
  // The index is rebuilt without it; the bystander is still met when it moves.
  Settle();
  bystander->transform()->SetPosition({0, 0, 0.2f});
  RunFrames(1);
  EXPECT_EQ(bystander->enters, 1);
}

TEST_F(PhysicsCacheTest, ReparentingMovesAColliderBetweenStaticAndBody) {
  // Into a body: a solid resting inside a static trigger never meets it,
  // until it is put under a body; then it also goes where the body goes.
  {
    SCOPED_TRACE("into a body");
    GameObject* body = Body({0, 5, 0});
    auto* trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2}, true)->AddComponent<ContactLog>();
    GameObject* solid = Box("Solid", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    Settle();
    EXPECT_EQ(trigger->enters, 0);
    solid->transform()->SetParent(body->transform(), true);
    RunFrames(1);
    EXPECT_EQ(trigger->enters, 1);
    body->transform()->SetPosition({0, 5.2f, 0});  // carries the solid 0.2 up: still inside
    RunFrames(1);
    EXPECT_EQ(trigger->exits, 0);
    body->transform()->SetPosition({0, 8, 0});
    RunFrames(1);
    EXPECT_EQ(trigger->exits, 1);
    Restart();
  }
  // Out of a body: a trigger of the body never meets the body's own box,
  // until it is taken out and stays behind as a static.
  {
    SCOPED_TRACE("out of a body");
    GameObject* body = Body();
    GameObject* part = Box("Part", {0.5f, 0, 0}, {1, 1, 1}, true);
    part->transform()->SetParent(body->transform(), true);
    auto* partLog = part->AddComponent<ContactLog>();
    Settle();
    EXPECT_EQ(partLog->enters, 0);
    part->transform()->SetParent(nullptr, true);
    RunFrames(1);
    EXPECT_EQ(partLog->enters, 1);
    body->transform()->SetPosition({0, 0, 5});  // the body leaves; the part stays
    RunFrames(1);
    EXPECT_EQ(partLog->exits, 1);
    EXPECT_EQ(part->transform()->position(), (Vector3{0.5f, 0, 0}));
  }
}

TEST_F(PhysicsCacheTest, AddingAndDestroyingABodyChangesWhatMeets) {
  auto* trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2}, true)->AddComponent<ContactLog>();
  GameObject* solid = Box("Solid", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
  Settle();
  EXPECT_EQ(trigger->enters, 0);  // two statics
  auto* rb = solid->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  RunFrames(1);
  EXPECT_EQ(trigger->enters, 1);
  // Destroyed, the body no longer counts from the next step on, before it
  // is gone for good at the end of that frame: both are static again.
  Destroy(rb);
  RunFrames(1);
  EXPECT_EQ(trigger->exits, 1);
  Settle();
  EXPECT_EQ(trigger->enters, 1);
}

struct ToggleCase {
  const char* name;
  bool bodySide;   // toggle the body's collider rather than the static trigger
  bool byObject;   // SetActive on the object rather than SetEnabled on the collider
};

TEST_F(PhysicsCacheTest, DisabledThenEnabledColliderMeetsAgain) {
  const ToggleCase cases[] = {
      {"static trigger, collider disabled", false, false},
      {"static trigger, object deactivated", false, true},
      {"body's collider, collider disabled", true, false},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    GameObject* body = Body();
    GameObject* gate = Box("Gate", {0.5f, 0, 0}, {1, 1, 1}, true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    GameObject* toggled = c.bodySide ? body : gate;
    auto toggle = [&](bool on) {
      if (c.byObject) toggled->SetActive(on);
      else toggled->GetComponent<BoxCollider>()->SetEnabled(on);
    };
    Settle();
    EXPECT_EQ(gateLog->enters, 1);
    toggle(false);
    RunFrames(2);
    EXPECT_EQ(gateLog->exits, 0);  // a contact that ends because a collider went away ends silently
    toggle(true);
    RunFrames(1);
    EXPECT_EQ(gateLog->enters, 2);
    // Moved away while disabled, it is not met where it was.
    toggle(false);
    RunFrames(1);
    gate->transform()->SetPosition({5, 0, 0});
    toggle(true);
    Settle();
    EXPECT_EQ(gateLog->enters, 2);
  }
}

TEST_F(PhysicsCacheTest, StaticsDestroyedInACallbackAreNotMetAfterwards) {
  GameObject* mover = Body({0, 0, -1});
  std::vector<ContactLog*> gates;
  GameObject* holder = GameObject::Create("Holder");
  for (int i = 0; i < 4; ++i) {
    GameObject* g = Box("Gate" + std::to_string(i), {0, 0, 1.0f + 2 * i}, {2, 2, 0.1f}, true);
    if (i == 2) g->transform()->SetParent(holder->transform(), true);
    gates.push_back(g->AddComponent<ContactLog>());
  }
  // The first gate destroys the next one, and the parent of the one after.
  gates[0]->onEnter = [&](Collider&) {
    Destroy(gates[1]->gameObject());
    Destroy(holder);
  };
  Settle();
  for (int i = 0; i < 90; ++i) {
    mover->transform()->SetPosition({0, 0, -1 + 0.1f * i});
    RunFrames(1);
  }
  EXPECT_EQ(gates[0]->enters, 1);
  EXPECT_EQ(gates[3]->enters, 1);
  EXPECT_EQ(gates[3]->exits, 1);
}

}  // namespace

// A box keeps its axes and extents while only its place changes; after any
// turn, scale or size change its shape and bounds are those of a box built
// there from scratch, bit for bit.
TEST_F(PhysicsCacheTest, AMovedTurnedOrResizedBoxHasTheShapeOfAFreshOne) {
  GameObject* parent = GameObject::Create("Squad");
  GameObject* kept = Box("Member", {}, {0.4f, 1.2f, 0.6f}, true);
  kept->transform()->SetParent(parent->transform(), false);
  kept->transform()->SetLocalPosition({0.3f, 0, 0.7f});
  auto* keptBox = kept->GetComponent<BoxCollider>();
  const std::vector<std::function<void()>> changes = {
      [&] { parent->transform()->SetPosition({0, 0, 1.25f}); },
      [&] { parent->transform()->SetPosition({0.5f, 0.1f, 2.5f}); },
      [&] { parent->transform()->SetRotation(Quaternion::Euler(0, 30, 0)); },
      [&] { parent->transform()->SetPosition({0.5f, 0.1f, 3.75f}); },
      [&] { kept->transform()->SetLocalScale({2, 1, 1}); },
      [&] { keptBox->size = {1, 1, 1}; },
      [&] { parent->transform()->SetRotation(Quaternion::identity()); },
      [&] { parent->transform()->SetPosition({0, 0, 5}); },
  };
  (void)keptBox->bounds();
  for (size_t k = 0; k < changes.size(); ++k) {
    SCOPED_TRACE(k);
    changes[k]();
    GameObject* fresh = Box("Fresh", {}, keptBox->size, true);
    fresh->transform()->SetParent(parent->transform(), false);
    fresh->transform()->SetLocalPosition(kept->transform()->localPosition());
    fresh->transform()->SetLocalScale(kept->transform()->localScale());
    const auto* freshBox = fresh->GetComponent<BoxCollider>();
    const physics::WorldShape& a = keptBox->worldShape();
    const physics::WorldShape& b = freshBox->worldShape();
    EXPECT_EQ(0, std::memcmp(&a.center, &b.center, sizeof a.center));
    EXPECT_EQ(0, std::memcmp(a.axis, b.axis, sizeof a.axis));
    EXPECT_EQ(0, std::memcmp(&a.half, &b.half, sizeof a.half));
    const physics::Aabb keptBounds = keptBox->bounds(), freshBounds = freshBox->bounds();
    EXPECT_EQ(0, std::memcmp(&keptBounds, &freshBounds, sizeof keptBounds));
    DestroyImmediate(fresh);
  }
}
