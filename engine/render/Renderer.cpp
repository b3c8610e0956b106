#include "engine/render/Renderer.h"

#include <cmath>

namespace engine {

namespace {
// Never destroyed: renderers may go away during the program's exit.
std::vector<Renderer*>& Renderers() {
  static auto* list = new std::vector<Renderer*>();
  return *list;
}
}  // namespace

const std::vector<Renderer*>& Renderer::All() { return Renderers(); }

void Renderer::OnEnable() {
  if (slot_ >= 0) return;
  slot_ = static_cast<int>(Renderers().size());
  Renderers().push_back(this);
}

void Renderer::OnDisable() {
  auto& list = Renderers();
  if (slot_ < 0 || slot_ >= static_cast<int>(list.size()) || list[slot_] != this) return;
  // Swap-remove keeps this O(1) with thousands of renderers.
  list[slot_] = list.back();
  list[slot_]->slot_ = slot_;
  list.pop_back();
  slot_ = -1;
}

Material& Renderer::InstantiateMaterial() {
  if (!ownsMaterial_ || !material) {
    auto copy = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
    copy->name = (material ? material->name : std::string("Default")) + " (Instance)";
    copy->assetPath.clear();
    material = std::move(copy);
    ownsMaterial_ = true;
  }
  return *material;
}

Matrix4x4 Renderer::drawMatrix() const { return transform()->localToWorldMatrix(); }

Bounds Renderer::bounds() const {
  const Mesh* mesh = drawMesh();
  if (!mesh) return {transform()->position(), {}};
  Matrix4x4 m = drawMatrix();
  const Bounds& b = mesh->bounds();
  Bounds out;
  out.center = m.MultiplyPoint3x4(b.center);
  // Extents of a transformed box: the absolute matrix times the extents.
  for (int r = 0; r < 3; ++r)
    out.extents[r] = std::fabs(m.m[0][r]) * b.extents.x + std::fabs(m.m[1][r]) * b.extents.y +
                     std::fabs(m.m[2][r]) * b.extents.z;
  return out;
}

}  // namespace engine
