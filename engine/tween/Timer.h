#pragma once
// One-shot timers in game time: call back once after a number of seconds
// of scaled time (a paused clock pauses them), unless cancelled first. They
// belong to no object, so they survive scene loads.
//
//   TimerHandle t = Timers::Start(15, [this] { OnTimeout(); });
//   Timers::Cancel(t);

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

struct TimerHandle {
  tween::Tween tween;
  explicit operator bool() const { return tween.IsActive(); }
};

class Timers {
 public:
  static TimerHandle Start(float seconds, std::function<void()> done);
  // True when the timer was still pending; the handle is emptied either way.
  static bool Cancel(TimerHandle& handle);
  static bool IsPending(const TimerHandle& handle) { return handle.tween.IsActive(); }
  // Seconds of game time left (0 when not pending).
  static float Remaining(const TimerHandle& handle);
};

}  // namespace engine
