#pragma once
// The quadratic Bezier curve through start and end with one control point.

#include "engine/math/Vector.h"

struct BezierTool {
  static engine::Vector3 GetBezierPoint(float t, engine::Vector3 start, engine::Vector3 center,
                                        engine::Vector3 end) {
    float u = 1.0f - t;
    return start * (u * u) + center * (2.0f * t * u) + end * (t * t);
  }
};
