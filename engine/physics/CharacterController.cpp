#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(CharacterController)

namespace {
constexpr float kSkin = 1e-3f;      // left between the capsule and what it rests on
constexpr int kMaxSubsteps = 64;
constexpr int kResolveRounds = 4;
}  // namespace

void CharacterController::Awake() {
  if (registered_) return;
  registered_ = true;
  PhysicsWorld::Get().RegisterController(this);
}

void CharacterController::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  PhysicsWorld::Get().UnregisterController(this);
}

void CharacterController::OnDisable() {
  grounded_ = false;
  fallVelocity_ = {};
  velocity_ = {};
}

physics::WorldShape CharacterController::ComputeWorldShape() const {
  const Transform* t = transform();
  Vector3 s = t->lossyScale();
  float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
  float h = std::max(std::fabs(height) * std::fabs(s.y), 2 * r);
  // Upright whatever the object's rotation: the centre is scaled, not turned.
  Vector3 c = t->position() + Vector3::Scale(center, s);
  Vector3 half{0, h * 0.5f - r, 0};
  return physics::WorldShape::Capsule(c - half, c + half, r);
}

std::uint8_t CharacterController::Move(Vector3 motion) {
  if (!isActiveAndEnabled()) return CollisionFlags::None;
  Transform* self = transform();
  const Vector3 start = self->position();
  physics::WorldShape capsule = ComputeWorldShape();
  const int layer = gameObject()->layer();
  PhysicsWorld& world = PhysicsWorld::Get();

  // Solid colliders near the whole path, with their shapes taken once.
  physics::Aabb reach = capsule.bounds().Union(capsule.Translated(motion).bounds()).Expanded(kSkin * 4);
  candidates_.clear();
  world.FindSolids(reach, found_);
  for (Collider* c : found_) {
    if (c->transform()->IsChildOf(self)) continue;  // our own colliders move with us
    if (!world.LayersCollide(layer, c->gameObject()->layer())) continue;
    candidates_.push_back({c->worldShape()});
  }

  const float cosSlope = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
  std::uint8_t flags = CollisionFlags::None;
  float dist = motion.magnitude();
  int steps = std::clamp(static_cast<int>(std::ceil(dist / std::max(capsule.radius * 0.5f, 1e-3f))), 1, kMaxSubsteps);
  Vector3 stepMotion = motion / static_cast<float>(steps);
  Vector3 offset{};  // how far the capsule has moved so far
  for (int s = 0; s < steps; ++s) {
    offset += stepMotion;
    for (int round = 0; round < kResolveRounds; ++round) {
      bool pushed = false;
      for (const Candidate& cand : candidates_) {
        Vector3 n;
        float depth;
        if (!physics::Penetration(capsule.Translated(offset), cand.shape, n, depth)) continue;
        if (depth <= 0) continue;
        Vector3 push = n;
        float amount = depth + kSkin;
        if (n.y >= cosSlope) {
          flags |= CollisionFlags::Below;
        } else if (n.y <= -0.7f) {
          flags |= CollisionFlags::Above;
        } else {
          flags |= CollisionFlags::Sides;
          // A slope too steep to walk on is a wall: push sideways only, so
          // that running into it never lifts the capsule.
          Vector3 flat{n.x, 0, n.z};
          float len = flat.magnitude();
          if (n.y > 0 && len > 0.1f) {
            push = flat / len;
            amount = depth / len + kSkin;
          }
        }
        offset += push * amount;
        pushed = true;
      }
      if (!pushed) break;
    }
  }

  if (offset != Vector3::zero()) self->SetPosition(start + offset);
  float dt = Time::deltaTime();
  velocity_ = dt > 0 ? offset / dt : Vector3::zero();
  grounded_ = (flags & CollisionFlags::Below) != 0;
  flags_ = flags;
  return flags;
}

bool CharacterController::SimpleMove(Vector3 speed) {
  if (!isActiveAndEnabled()) return false;
  float dt = Time::deltaTime();
  Vector3 g = PhysicsWorld::Get().gravity;
  // Standing: start each frame's fall afresh, so the capsule presses on the
  // ground just enough to keep touching it.
  if (grounded_) fallVelocity_ = {};
  fallVelocity_ += g * dt;
  Vector3 motion = Vector3{speed.x, 0, speed.z} * dt + fallVelocity_ * dt;
  Move(motion);
  if (grounded_) fallVelocity_ = {};
  if (flags_ & CollisionFlags::Above && fallVelocity_.y > 0) fallVelocity_.y = 0;
  return grounded_;
}

}  // namespace engine
