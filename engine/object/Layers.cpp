/*
 * Translates between layer names and indices through one fixed table.
 */
#include "engine/object/Layers.h"

#include <array>

namespace engine {

namespace {
// The layers the game uses; the others stay unnamed.
const std::array<const char*, 32>& Names() {
  // The list fills indices 0 to 11, so "Obstacle" is 8; the remaining entries are null pointers,
  // hence the null tests below.
  static const std::array<const char*, 32> names = {
      "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Obstacle", "Plane", "Other", "Museum"};
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this test an empty name would match the empty entry at index 3.
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (n[i] && name == n[i]) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32 || !Names()[layer]) return {};
  return Names()[layer];
}

}  // namespace engine
