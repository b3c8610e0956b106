#pragma once
// A character controller moves its object with an upright capsule that
// stands on solid colliders, slides along them and cannot walk up slopes
// steeper than slopeLimit. It only moves when told to (Move, SimpleMove).
// The capsule is for moving only: trigger contacts come from the object's
// colliders. A disabled controller neither moves nor collides.

#include <cstdint>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider;

// Bits of what a move touched.
struct CollisionFlags {
  static constexpr std::uint8_t None = 0, Sides = 1, Above = 2, Below = 4;
};

class CharacterController : public Behaviour {
  TOLVAN_COMPONENT(CharacterController, Behaviour)
 public:
  Vector3 center{};         // capsule centre in the object's local space (not rotated)
  float radius = 0.5f;
  float height = 2.0f;      // end to end, including both caps
  float slopeLimit = 45.0f; // degrees; steeper surfaces are walls
  TOLVAN_FIELDS(center, radius, height, slopeLimit)

  // Moves by `motion` (world units), colliding on the way. Returns where it
  // touched. Does nothing when disabled or inactive.
  std::uint8_t Move(Vector3 motion);
  // Moves at `speed` units per second for this frame's time, ignoring its
  // vertical part, and falls under gravity while not standing on anything.
  // Returns whether it stands on the ground afterwards.
  bool SimpleMove(Vector3 speed);

  bool isGrounded() const { return grounded_; }
  std::uint8_t collisionFlags() const { return flags_; }
  // Velocity of the last move (units per second).
  Vector3 velocity() const { return velocity_; }
  // The capsule in world space at the object's current placement.
  physics::WorldShape ComputeWorldShape() const;

  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool grounded_ = false;
  std::uint8_t flags_ = CollisionFlags::None;
  Vector3 velocity_{};
  Vector3 fallVelocity_{};
  bool registered_ = false;
  struct Candidate {
    physics::WorldShape shape;
  };
  std::vector<Candidate> candidates_;  // reused between moves
  std::vector<Collider*> found_;
};

}  // namespace engine
