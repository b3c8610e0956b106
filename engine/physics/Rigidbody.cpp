/*
 * Puts each body on the physics world's list once in Awake and takes it off in OnDestroy, with
 * registered_ keeping the calls paired.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::Awake() {
  if (registered_) return;
  registered_ = true;
  PhysicsWorld::Get().RegisterBody(this);
}

void Rigidbody::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  PhysicsWorld::Get().UnregisterBody(this);
}

}  // namespace engine
