/*
 * Links a scripted component to the world, which hears of enabled changes, and to the scheduler
 * that runs its routines with the behaviour as host.
 */
#include "engine/object/Behaviour.h"

#include "engine/object/GameObject.h"
#include "engine/object/World.h"

namespace engine {

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // A detached or destroyed behaviour only stores the flag.
  if (gameObject() && alive()) World::Get().OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && alive() && gameObject() && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  return RoutineScheduler::Get().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) { RoutineScheduler::Get().Stop(handle); }

void Behaviour::StopAllCoroutines() { RoutineScheduler::Get().StopAll(this); }

// The enabled flag plays no part, so a disabled behaviour on an active object can still start
// routines.
bool Behaviour::CanStartRoutines() const { return alive() && gameObject()->activeInHierarchy(); }

// The returned pointer addresses the flag but shares ownership of the whole token, so it stays
// readable after the behaviour is freed.
std::shared_ptr<const bool> Behaviour::RoutineHostAlive() const {
  // Shares the object's life token: no allocation per routine.
  return std::shared_ptr<const bool>(life(), &life()->alive);
}

}  // namespace engine
