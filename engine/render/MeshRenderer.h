#pragma once
// Draws the mesh of the MeshFilter on the same object with its material.

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  TOLVAN_COMPONENT(MeshRenderer, Renderer)
 public:
  // No fields of its own: material and sorting order come from Renderer.
  const Mesh* drawMesh() const override;

 private:
  mutable Ref<MeshFilter> filter_;
};

}  // namespace engine
