#pragma once
// Named layers (0..31) and tags. Layers decide what cameras draw and which
// colliders meet.

#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer.
  static std::string LayerToName(int layer);
  // Bit mask of the named layers.
  template <class... Names>
  static unsigned GetMask(Names... names) {
    unsigned m = 0;
    ((m |= Bit(NameToLayer(names))), ...);
    return m;
  }
  static unsigned Bit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
  static constexpr unsigned kEverything = 0xFFFFFFFFu;
};

}  // namespace engine
