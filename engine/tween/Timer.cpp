/*
 * One-shot timers, each a delayed-call tween whose handle is wrapped in a TimerHandle.
 */
#include "engine/tween/Timer.h"

#include <algorithm>

namespace engine {

TimerHandle Timers::Start(float seconds, std::function<void()> done) {
  return TimerHandle{tween::DelayedCall(seconds, std::move(done))};
}

bool Timers::Cancel(TimerHandle& handle) {
  // Asked before Kill, after which the tween is no longer active.
  bool pending = handle.tween.IsActive();
  handle.tween.Kill();
  handle.tween = {};
  return pending;
}

float Timers::Remaining(const TimerHandle& handle) {
  if (!handle.tween.IsActive()) return 0;
  return std::max(handle.tween.Duration(false) - handle.tween.Elapsed(), 0.0f);
}

}  // namespace engine
