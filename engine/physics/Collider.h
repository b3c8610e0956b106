#pragma once
// Colliders: boxes and capsules on objects with any rotation and scale.
// A collider takes part in physics while it is enabled and its object is
// active. A trigger collider does not block anything; when another collider
// starts to overlap it, OnTriggerEnter runs on the behaviours of both
// objects (see Physics.h for which pairs meet).

#include <cstdint>

#include "engine/object/GameObject.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Behaviour {
  TOLVAN_COMPONENT(Collider, Behaviour)
 public:
  bool isTrigger = false;
  TOLVAN_FIELDS(isTrigger)

  // The collider's shape in world space, from its object's current placement.
  virtual physics::WorldShape ComputeWorldShape() const = 0;
  // World-space bounding box.
  physics::Aabb bounds() const { return ComputeWorldShape().bounds(); }
  // The rigid body this collider moves with (on its object or an ancestor), or null.
  Rigidbody* attachedRigidbody() const;
  // Unique for the life of the process; identifies contact pairs.
  std::uint32_t id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider();

 private:
  friend class PhysicsWorld;
  std::uint32_t id_;
  int registryIndex_ = -1;
  // Where the collider was at the previous physics step, to sweep its path.
  physics::WorldShape last_;
  bool hasLast_ = false;
};

class BoxCollider : public Collider {
  TOLVAN_COMPONENT(BoxCollider, Collider)
 public:
  Vector3 center{};            // in the object's local space
  Vector3 size{1, 1, 1};       // in the object's local space
  TOLVAN_FIELDS(center, size)

  physics::WorldShape ComputeWorldShape() const override;
};

class CapsuleCollider : public Collider {
  TOLVAN_COMPONENT(CapsuleCollider, Collider)
 public:
  Vector3 center{};
  float radius = 0.5f;
  float height = 2.0f;  // end to end, including both caps
  int direction = 1;    // local axis of the capsule: 0 x, 1 y, 2 z
  TOLVAN_FIELDS(center, radius, height, direction)

  physics::WorldShape ComputeWorldShape() const override;
};

}  // namespace engine
