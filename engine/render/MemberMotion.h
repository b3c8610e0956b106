#pragma once
// How the "member" shader moves a body: from the animation's progress
// ("_Progress", 0..1) a transform of the mesh's own space, pivoting at its
// feet (the lowest point of the mesh). Worked out once per member and
// frame on the CPU, so the GPU only multiplies.
//
// "_Motion": 0 idle (breathing), 1 run (two bobs a step, lean forward, swing
// side to side), 2 balance (slow wide sway), 3 dance (hop, twist, squash).
// "_AnimLen" fits whole steps into a cycle (a run step is 0.4 s, a balance
// sway 1.2 s, a dance hop 0.8 s, a breath 1.6 s), so the loop joins up when
// the progress wraps from 1 to 0. "_Amplitude" scales the motion (1 normal).

#include "engine/math/Matrix4x4.h"

namespace engine {

struct MemberMotion {
  float animLen = 1;
  float motion = 1;
  float amplitude = 1;
  float pivotY = 0;

  Matrix4x4 At(float progress) const;
};

}  // namespace engine
