#pragma once
// Base of everything that draws in the 3D world: a material (shared, see
// Material.h), an optional per-renderer property block, and a sorting order
// among transparent surfaces. Enabled renderers on active objects are kept
// in a list that the renderer walks every frame.

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Renderer : public Behaviour {
  TOLVAN_COMPONENT(Renderer, Behaviour)
 public:
  // The shared material: changing it changes every renderer that uses it.
  MaterialPtr material;
  int sortingOrder = 0;  // transparent surfaces: higher draws later
  TOLVAN_FIELDS(material, sortingOrder)

  // A copy of the material owned by this renderer alone (made on the first
  // call, like editing "the renderer's material" rather than the shared one).
  Material& InstantiateMaterial();

  void SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    blockWrite_ = ++blockWrites_;
  }
  // Sets one float of the block in place (its index in floats()).
  void SetPropertyBlockFloat(size_t index, float value) {
    block_.SetFloatAt(index, value);
    blockWrite_ = ++blockWrites_;
  }
  // Which write left the block as it is: a number no other write of any
  // renderer has, 0 for a renderer whose block was never written. A caller
  // that remembers the number of its own write knows, while it still
  // matches, that the block holds what it wrote.
  uint64_t propertyBlockWrite() const { return blockWrite_; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }

  // What to draw: the mesh in the object's space (null: nothing), its
  // placement in the world, and the texture that replaces the material's
  // (sprites).
  virtual const Mesh* drawMesh() const = 0;
  virtual Matrix4x4 drawMatrix() const;
  virtual const Texture* drawTexture() const { return nullptr; }
  // World-space bounds of the drawn mesh.
  Bounds bounds() const;

  // Subclasses that override these must call them: they keep the list of
  // renderers to draw.
  void OnEnable() override;
  void OnDisable() override;
  ~Renderer() override { Renderer::OnDisable(); }

  // Enabled renderers on active objects, in the order they were enabled.
  static const std::vector<Renderer*>& All();

 private:
  MaterialPropertyBlock block_;
  uint64_t blockWrite_ = 0;
  static inline uint64_t blockWrites_ = 0;
  bool ownsMaterial_ = false;
  int slot_ = -1;
};

}  // namespace engine
