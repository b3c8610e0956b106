#pragma once
// A rigid body makes its object's colliders (and those of descendants
// without a body of their own) move as one body. A dynamic body falls under
// gravity and is pushed out of the solid colliders it meets; it does not
// rotate. A kinematic body moves only when its transform is moved, but its
// colliders still count as moving for trigger contacts. On an object that
// also has a CharacterController the controller owns the motion and the
// body does not integrate.

#include "engine/object/GameObject.h"

namespace engine {

class Rigidbody : public Component {
  TOLVAN_COMPONENT(Rigidbody, Component)
 public:
  float mass = 1.0f;  // kept for templates; bodies do not push each other
  bool useGravity = true;
  bool isKinematic = false;
  TOLVAN_FIELDS(mass, useGravity, isKinematic)

  Vector3 velocity() const { return velocity_; }
  void SetVelocity(Vector3 v) { velocity_ = v; }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  Vector3 velocity_{};
  bool registered_ = false;
};

}  // namespace engine
