#pragma once
// What the routine scheduler knows of a routine's host (a Behaviour):
// whether it may start a routine now, a flag that turns false when the host
// is destroyed (read after the host's memory may be gone, so it is shared),
// and how many of its routines run. Routines stay below the object model.

#include <memory>

namespace engine {

class RoutineHost {
 public:
  int runningRoutines() const { return routineCount_; }

 protected:
  RoutineHost() = default;
  ~RoutineHost() = default;
  RoutineHost(const RoutineHost&) = delete;
  RoutineHost& operator=(const RoutineHost&) = delete;

 private:
  friend class RoutineScheduler;
  // Alive and active: a routine started now may run.
  virtual bool CanStartRoutines() const = 0;
  // True while the host lives; false from the moment it is destroyed.
  virtual std::shared_ptr<const bool> RoutineHostAlive() const = 0;

  int routineCount_ = 0;
};

}  // namespace engine
