#pragma once
// Scripted components: per-frame hooks, the enabled switch and routines.

#include <cstdint>

#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

namespace engine {

class Collider;

// Hosts routines (engine/routine) as a RoutineHost.
class Behaviour : public Component, public RoutineHost {
 public:
  Behaviour();
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsEnabledForLifecycle() const override { return enabled_; }
  Behaviour* AsBehaviour() override { return this; }

  // Start runs once, before the first Update, in the frame after creation at
  // the earliest when created during that frame's updates.
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  // Immediate-mode overlay pass (drawn after the scene and the UI).
  virtual void OnGUI() {}

  // Runs the routine at once up to its first wait. It stops when this
  // behaviour is destroyed or its object is deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  bool started() const { return started_; }

 private:
  friend class World;
  bool CanStartRoutines() const override;
  std::shared_ptr<const bool> RoutineHostAlive() const override;

  bool enabled_ = true;
  bool started_ = false;
  bool inWorld_ = false;  // counted by the world (not a template part, not destroyed)
  unsigned hooks_ = 0;    // hooks::... its class declares
  int activeSlot_ = -1;  // index in the world's list of running behaviours
  int startSlot_ = -1;   // index in the world's queue of behaviours waiting for Start
  std::uint64_t serial_ = 0;  // creation order, which is the order of every pass
};

}  // namespace engine
