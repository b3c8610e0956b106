/*
 * Measures a path once and then finds points on it at even steps of length. Build samples the
 * segments and stores the running length at each sample; PointAt searches that table for a
 * distance and has Evaluate compute the point inside the segment it falls in. Call Build again
 * after any change to the points.
 */
#include "engine/tween/Path.h"

#include <algorithm>

#include "engine/tween/Tween.h"

namespace engine::tween {

Vector3 Path::CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

// s must leave a point after it, from 0 to the point count minus 2.
Vector3 Path::Evaluate(int s, float t) const {
  const int n = static_cast<int>(points_.size());
  const Vector3& p1 = points_[s];
  const Vector3& p2 = points_[s + 1];
  if (!curved_) return Vector3::LerpUnclamped(p1, p2, t);
  // The curve's ends continue straight on: mirror the neighbour point.
  Vector3 p0 = s > 0 ? points_[s - 1] : p1 * 2.0f - p2;
  Vector3 p3 = s + 2 < n ? points_[s + 2] : p2 * 2.0f - p1;
  return CatmullRom(p0, p1, p2, p3, t);
}

void Path::Build(const std::vector<Vector3>& points, PathType type, int resolution) {
  points_.assign(points.begin(), points.end());
  curved_ = type == PathType::CatmullRom;
  // A straight segment's length is exact with one sample.
  resolution_ = curved_ ? std::max(resolution, 1) : 1;
  cumulative_.clear();
  cumulative_.push_back(0);
  const int segments = static_cast<int>(points_.size()) - 1;
  float total = 0;
  for (int s = 0; s < segments; ++s) {
    Vector3 prev = points_[s];
    for (int k = 1; k <= resolution_; ++k) {
      Vector3 p = k == resolution_ ? points_[s + 1] : Evaluate(s, static_cast<float>(k) / resolution_);
      total += (p - prev).magnitude();
      cumulative_.push_back(total);
      prev = p;
    }
  }
}

Vector3 Path::PointAt(float fraction) const {
  if (points_.empty()) return {};
  if (points_.size() == 1 || fraction <= 0) return points_.front();
  if (fraction >= 1) return points_.back();
  const float total = length();
  if (total <= 0) return points_.back();
  float d = fraction * total;
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  // With lengths 0, 1, 3 and d = 2, j is 1. The clamp keeps j + 1 inside the table.
  int j = std::clamp(static_cast<int>(it - cumulative_.begin()) - 1, 0, static_cast<int>(cumulative_.size()) - 2);
  float span = cumulative_[j + 1] - cumulative_[j];
  float frac = span > 0 ? (d - cumulative_[j]) / span : 0;
  int segment = j / resolution_;
  // With resolution 10, j = 23 and frac 0.5 give segment 2, t 0.35.
  float t = (static_cast<float>(j % resolution_) + frac) / resolution_;
  return Evaluate(segment, t);
}

}  // namespace engine::tween
