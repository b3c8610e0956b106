#pragma once
// The state behind Physics: registered colliders and bodies, the contact
// pairs of the previous step, and the scratch buffers of a step (kept
// between steps so a warm step allocates nothing).
//
// A step costs in proportion to what moves. Every registered collider is in
// one of three lists:
//   moving   colliders of a body (BodyOf not null), gathered every step;
//   indexed  static colliders standing still, kept in cells along z; each
//            moving collider looks up the ones near it, and two statics are
//            never paired;
//   loose    static colliders not in the cells (new, or changed by game code
//            since the cells were built), gathered every step like moving
//            ones; once enough of them stand still the cells are rebuilt
//            with them.
// Before the lists are used (a step, or a mover's search for solids) the
// indexed colliders that changed become loose: those whose transform sent a
// world-change notice (it moved, an ancestor moved, it changed parent; see
// Transform::WatchWorldChange), and those whose shape fields read
// differently (game code assigns them directly: when any shape field was
// assigned since the last look, every indexed collider's fields are
// compared). The world shapes themselves are cached by the colliders.

#include <cstdint>
#include <vector>

#include "engine/object/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider;
class Component;
class Rigidbody;
class CharacterController;
class Transform;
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
  // Cached per collider until the hierarchy epoch changes or that body goes.
  const GameObject* BodyOf(const Collider* c) const;
  bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31)) & 1u; }

  // Every enabled solid (not trigger) collider whose bounds overlap `box`,
  // in the order of colliders(): movers resolve contacts in that order.
  // `out` is cleared first.
  void FindSolids(const physics::Aabb& box, std::vector<Collider*>& out);

  void Step(float dt);
  void Reset();

  Vector3 gravity{0, -9.81f, 0};
  Physics::ContactObserver observer = nullptr;
  void* observerContext = nullptr;
  float maxSweepSpeed = 60.0f;
  std::uint32_t matrix_[32];

 private:
  PhysicsWorld();

  struct Entry {
    Collider* collider;
    // The collider's cached world shape: nothing changes it while the
    // pairs are found (callbacks run after).
    const physics::WorldShape* shape;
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
  // An indexed collider in a cell: its bounds, its slot in indexed_, and
  // the first cell it is in (a lookup reports it from one cell only).
  struct CellItem {
    physics::Aabb bounds;
    int slot;
    int firstCell;
  };

  // The lists (see the top of the file).
  void ReserveStepLists();
  void Sync();
  void Leave(Collider* c);
  void JoinLoose(Collider* c);
  void JoinMoving(Collider* c);
  void LoosenSubtree(const GameObject* root);
  static void OnWorldChange(const Transform* changed);
  void ForgetHolder(const Component* holder);
  bool IndexWanted() const;
  void BuildIndex();
  int CellOf(float z) const;
  template <class F>
  void ForEachIndexed(const physics::Aabb& box, F&& visit) const;
  void CollectSolids(const physics::Aabb& box, std::vector<Collider*>& out);
  static bool ByRegistration(const Collider* a, const Collider* b);  // the order of colliders()

  void IntegrateBodies(float dt);
  void MoveBody(Rigidbody* body, float dt);
  void GatherEntries(float dt);
  void AddEntry(Collider* c, const GameObject* body, float reach);
  void FindPairs();
  void AddPair(const Entry& a, const Entry& b);
  void DiffPairs();
  void Dispatch();
  static bool SweptOverlap(const Entry& a, const Entry& b);

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<CharacterController*> controllers_;
  // Objects that hold a registered body, with the Rigidbody or controller.
  std::vector<const GameObject*> bodyObjects_;
  std::vector<const Component*> bodyHolders_;

  std::vector<Collider*> moving_;
  std::vector<Collider*> loose_;
  // An indexed collider, with what Sync compares to see that it is
  // unchanged: its shape fields (read through `fields`) as they were when
  // its shape was made. (A change of its placement comes as a notice.)
  struct Indexed {
    Collider* collider;  // null where one has left
    const void* fields;
    unsigned char snapshot[24];
  };
  std::vector<Indexed> indexed_;  // by slot
  // Slots of indexed colliders whose transform sent a world-change notice
  // since the last Sync (a slot may be listed twice, or have been left).
  std::vector<int> movedSlots_;
  // ShapeFieldWrites::count() when Sync last compared the shape fields.
  std::uint64_t fieldWritesSeen_ = 0;
  int indexGaps_ = 0;
  std::vector<int> cellStart_;      // items of cell k: cellItems_[cellStart_[k] .. cellStart_[k + 1])
  std::vector<CellItem> cellItems_;
  std::vector<CellItem> oversized_;  // too long along z for the cells: looked at by every lookup
  float cellZ0_ = 0, cellInvSize_ = 1;
  int cellCount_ = 0;

  std::vector<Entry> entries_;
  // Entries sorted by the low z of their bounds: those of the body with the
  // most colliders, and the rest.
  std::vector<int> crowdOrder_, order_;
  std::vector<Entry> crowdStatics_;  // the indexed statics around the crowd
  std::vector<Pair> current_, previous_;
  size_t reservedFor_ = 0;  // the step lists have room for this many (see ReserveStepLists)
  std::vector<Event> events_;
  std::vector<Collider*> ownScratch_;
  std::vector<Collider*> solidScratch_;
  std::vector<Collider*> buildScratch_;
  std::vector<float> lengthScratch_;
  std::vector<physics::WorldShape> shapeScratch_;
  std::vector<physics::WorldShape> solidShapes_;
};

}  // namespace engine
