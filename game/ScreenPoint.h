#pragma once
// Positions of the 3D world seen on the screen, expressed in the space of
// the screen root's camera (where flying icons and floating labels live).

#include "engine/math/Vector.h"

class ScreenPoint {
 public:
  // The world point as the main camera shows it, put back into the world
  // of the screen root's camera at depth 1. Without a screen camera the
  // screen point itself (pixels, z 1); without a main camera the point.
  static engine::Vector3 ToScreenRootSpace(engine::Vector3 world);
};
