#pragma once
// A curve through keys (time, value) with in and out tangents, evaluated by
// cubic Hermite interpolation. Outside its keys a curve holds its end value,
// repeats, or plays back and forth, as its wrap modes say. Keys are kept in
// time order (Sort after changing them by hand).

#include <vector>

#include "engine/json/Json.h"

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  TOLVAN_RECORD(Keyframe, time, value, inTangent, outTangent)
};

enum class WrapMode : int {
  Clamp = 0,    // hold the first / last key's value
  Loop = 1,     // repeat the curve
  PingPong = 2  // repeat it forwards, then backwards
};

class AnimationCurve {
 public:
  std::vector<Keyframe> keys;
  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;
  TOLVAN_RECORD(AnimationCurve, keys, preWrapMode, postWrapMode)

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { Sort(); }
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Smooth start and end (flat tangents) from (t0, v0) to (t1, v1).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // 0 for a curve without keys.
  float Evaluate(float time) const;
  void AddKey(Keyframe key);
  void Sort();
};

}  // namespace engine
