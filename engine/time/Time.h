#pragma once
// Frame time. The frame loop advances it once per frame; everything in the
// game reads time from here so headless runs are exact and repeatable.

namespace engine {

class Time {
 public:
  static float deltaTime() { return delta_; }                 // scaled
  static float unscaledDeltaTime() { return unscaledDelta_; }
  static float time() { return static_cast<float>(time_); }   // scaled, since start
  static double timeAsDouble() { return time_; }
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static double unscaledTimeAsDouble() { return unscaledTime_; }
  static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
  static double realtimeSinceStartupAsDouble() { return realtime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static long frameCount() { return frameCount_; }

  // Called by the frame loop at the start of each frame with the real time
  // that passed since the previous frame.
  static void Advance(double realDelta);
  // A window sets real time from its clock (it also moves between frames);
  // without one, real time advances by each frame's real delta.
  static void SetRealtime(double seconds) {
    realtime_ = seconds;
    realtimeFromClock_ = true;
  }
  static void Reset();

 private:
  static inline float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
  static inline double time_ = 0, unscaledTime_ = 0, realtime_ = 0;
  static inline long frameCount_ = 0;
  static inline bool realtimeFromClock_ = false;
};

}  // namespace engine
