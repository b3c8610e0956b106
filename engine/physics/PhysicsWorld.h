#pragma once
// The state behind Physics: registered colliders and bodies, the contact
// pairs of the previous step, and the scratch buffers of a step (kept
// between steps so a warm step allocates nothing).

#include <cstdint>
#include <vector>

#include "engine/object/Object.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;
class GameObject;

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  void Register(Collider* c);
  void Unregister(Collider* c);
  void RegisterBody(Rigidbody* b);
  void UnregisterBody(Rigidbody* b);
  void RegisterController(CharacterController* c);
  void UnregisterController(CharacterController* c);

  const std::vector<Collider*>& colliders() const { return colliders_; }
  // The object of the nearest Rigidbody or CharacterController on the
  // collider's object or its ancestors; null for a static collider.
  const GameObject* BodyOf(const Collider* c) const;
  bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31)) & 1u; }

  void Step(float dt);
  void Reset();

  Vector3 gravity{0, -9.81f, 0};
  float maxSweepSpeed = 60.0f;
  std::uint32_t matrix_[32];

 private:
  PhysicsWorld();

  struct Entry {
    Collider* collider;
    physics::WorldShape shape;
    physics::Aabb bounds;  // covers the path since the previous step
    Vector3 sweep;         // displacement since the previous step (zero: none)
    const GameObject* body;
    float thickness;
    int layer;
    bool trigger;
  };
  struct Pair {
    std::uint64_t key;
    Ref<Collider> a, b;
  };
  struct Event {
    Ref<Collider> a, b;
    bool enter;
  };

  void IntegrateBodies(float dt);
  void MoveBody(Rigidbody* body, float dt);
  void GatherEntries(float dt);
  void FindPairs();
  void DiffPairs();
  void Dispatch();
  static bool SweptOverlap(const Entry& a, const Entry& b);

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<CharacterController*> controllers_;

  std::vector<Entry> entries_;
  std::vector<int> order_;  // entries sorted by the low z of their bounds
  bool orderValid_ = false;
  std::vector<Pair> current_, previous_;
  std::vector<Event> events_;
  std::vector<Collider*> ownScratch_;
  std::vector<physics::WorldShape> shapeScratch_;
  std::vector<physics::WorldShape> solidScratch_;
};

}  // namespace engine
