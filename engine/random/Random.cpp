/*
 * Keeps one global state that every draw advances, so results depend on the seed and on the number
 * and order of calls. Both Range functions and value are built on NextUInt.
 */
#include "engine/random/Random.h"

namespace engine {

namespace {
// xoshiro128** with a splitmix64 seeder: small, fast, and the same on every
// platform (unlike the standard distributions).
struct RandomState {
  std::uint32_t s[4];
};
RandomState g_state = {{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x8AED2A6Bu}};

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  g_state.s[0] = static_cast<std::uint32_t>(a);
  g_state.s[1] = static_cast<std::uint32_t>(a >> 32);
  g_state.s[2] = static_cast<std::uint32_t>(b);
  g_state.s[3] = static_cast<std::uint32_t>(b >> 32);
  // A state of all zeros would stay zero and yield 0 forever.
  if ((g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]) == 0) g_state.s[0] = 1;
}

std::uint32_t Random::NextUInt() {
  std::uint32_t* s = g_state.s;
  std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// Dropping 8 bits leaves 0 to 16777215, which a float holds exactly, so both 0 and 1 can come out.
float Random::value() { return static_cast<float>(NextUInt() >> 8) / 16777215.0f; }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, because max - min can exceed the range of int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // The high half of the product scales the draw to the span: a draw of 0x80000000 with span 10
  // gives 5.
  return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32));
}

}  // namespace engine
