#pragma once
// The one random generator of the game. Every random decision draws from it,
// so a run with the same seed and input is the same run.

#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  static std::uint32_t NextUInt();
  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform float in [min, max].
  static float Range(float min, float max);
  // Uniform int in [min, max); returns min when max <= min.
  static int Range(int min, int max);
};

}  // namespace engine
