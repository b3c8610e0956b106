#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

void Time::Advance(double realDelta) {
  // A long stall (a debugger, a dragged window) must not make the game jump.
  double d = std::clamp(realDelta, 0.0, 1.0 / 3.0);
  unscaledDelta_ = static_cast<float>(d);
  delta_ = static_cast<float>(d * timeScale_);
  time_ += d * timeScale_;
  unscaledTime_ += d;
  if (!realtimeFromClock_) realtime_ += realDelta;
  ++frameCount_;
}

void Time::Reset() {
  delta_ = unscaledDelta_ = 0;
  timeScale_ = 1;
  time_ = unscaledTime_ = realtime_ = 0;
  realtimeFromClock_ = false;
  frameCount_ = 0;
}

}  // namespace engine
