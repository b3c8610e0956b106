#pragma once
// Which mesh a MeshRenderer on the same object draws:
//   {"type": "MeshFilter", "mesh": "cube"}  or  {"type": "MeshFilter", "mesh": "Meshes/rock"}

#include "engine/object/GameObject.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
  TOLVAN_COMPONENT(MeshFilter, Component)
 public:
  MeshPtr mesh;
  TOLVAN_FIELDS(mesh)
};

}  // namespace engine
