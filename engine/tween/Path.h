#pragma once
// A path through points, linear or Catmull-Rom, walked at an even speed:
// the length is measured on `resolution` samples per segment, and a point
// at a fraction of the length is found on the curve itself.

#include <cstddef>
#include <vector>

#include "engine/math/Vector.h"

namespace engine::tween {

enum class PathType;

class Path {
 public:
  // Builds into the path's own storage, which keeps its size between paths.
  void Build(const std::vector<Vector3>& points, PathType type, int resolution);
  // Room for a path of `points` points measured on `samples` samples.
  void Reserve(std::size_t points, std::size_t samples) {
    points_.reserve(points);
    cumulative_.reserve(samples);
  }
  // The point at fraction 0..1 of the length (the first and last points exactly at 0 and 1).
  Vector3 PointAt(float fraction) const;
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  const std::vector<Vector3>& points() const { return points_; }

  // Uniform Catmull-Rom between p1 and p2 at t in 0..1.
  static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);

 private:
  Vector3 Evaluate(int segment, float t) const;
  std::vector<Vector3> points_;
  std::vector<float> cumulative_;  // length at each sample
  int resolution_ = 10;
  bool curved_ = true;
};

}  // namespace engine::tween
