#pragma once
// A renderer that carries its own mesh. Our models have no bones, so it
// draws like a MeshRenderer; the kind exists because scenes look these up
// by type (a recruit keeps only its balloon's skinned mesh visible).
//   {"type": "SkinnedMeshRenderer", "mesh": "capsule", "material": "Materials/npc"}

#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
  TOLVAN_COMPONENT(SkinnedMeshRenderer, Renderer)
 public:
  MeshPtr mesh;
  TOLVAN_FIELDS(mesh)
  const Mesh* drawMesh() const override { return mesh.get(); }
};

}  // namespace engine
