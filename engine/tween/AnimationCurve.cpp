/*
 * Evaluates a curve by cubic Hermite interpolation between keyframes. Evaluate folds a time
 * outside the keys back into their range, finds the neighbouring keys by binary search and blends
 * their values and tangents. The search relies on keys being in order of time, which AddKey
 * restores after each insert.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  // Flat tangents give a slow start and end: from 0 to 10, a quarter of the way gives 1.5625, not
  // 2.5.
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
  keys.push_back(key);
  Sort();
}

void AnimationCurve::Sort() {
  // Stable, so keys with equal times keep their order and the last of them starts the next
  // segment.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

namespace {
// Maps t into [start, end] by the wrap mode (t is outside that range).
float Wrap(float t, float start, float end, WrapMode mode) {
  float len = end - start;
  if (len <= 0 || mode == WrapMode::Clamp) return std::clamp(t, start, end);
  float x = t - start;
  if (mode == WrapMode::Loop) {
    float m = std::fmod(x, len);
    // fmod keeps the sign of x, so times before start need one more length.
    if (m < 0) m += len;
    return start + m;
  }
  float m = std::fmod(x, 2 * len);
  if (m < 0) m += 2 * len;
  // The second half runs backwards: for keys from 0 to 2, time 3 gives 4 - 3 = 1.
  return start + (m <= len ? m : 2 * len - m);
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (keys.size() == 1) return keys.front().value;
  // Infinity cannot be wrapped; NaN takes the first value.
  if (!std::isfinite(time)) return time > 0 ? keys.back().value : keys.front().value;
  const float start = keys.front().time, end = keys.back().time;
  if (time < start) time = Wrap(time, start, end, preWrapMode);
  else if (time > end) time = Wrap(time, start, end, postWrapMode);
  // The segment holding time.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  if (it == keys.begin()) return keys.front().value;
  if (it == keys.end()) return keys.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per unit of time, while s runs from 0 to 1, hence the factor dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
