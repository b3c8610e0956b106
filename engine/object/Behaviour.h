#pragma once
// Scripted components: per-frame hooks, the enabled switch and routines.

#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

namespace engine {

class Collider;

class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsEnabledForLifecycle() const override { return enabled_; }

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
  int runningRoutines() const { return routineCount_; }

  // Behaviours that override these are called every frame; the flags keep
  // the frame loop from visiting behaviours that do nothing.
  bool started() const { return started_; }

 private:
  friend class World;
  friend class RoutineScheduler;
  bool enabled_ = true;
  bool started_ = false;
  int routineCount_ = 0;
  int updateSlot_ = -1;  // index in the world's behaviour list
};

}  // namespace engine
