/*
 * Registers the mesh, skinned and sprite components and gives the base Renderer what it draws: the
 * filter's mesh, or for sprites the shared quad stretched to the image's size.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(MeshFilter)
TOLVAN_REGISTER_COMPONENT(MeshRenderer)
TOLVAN_REGISTER_COMPONENT(SkinnedMeshRenderer)
TOLVAN_REGISTER_COMPONENT(SpriteRenderer)

const Mesh* MeshRenderer::drawMesh() const {
  // A failed lookup is not kept, so a filter added later is still found.
  if (!filter_) filter_ = GetComponent<MeshFilter>();
  return filter_ ? filter_->mesh.get() : nullptr;
}

Vector2 SpriteRenderer::size() const {
  if (!sprite || sprite->width() <= 0 || sprite->height() <= 0) return {1, 1};
  // A 200 x 50 image at 100 pixels per unit gives a 2 x 0.5 quad.
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return {static_cast<float>(sprite->width()) / ppu, static_cast<float>(sprite->height()) / ppu};
}

const Mesh* SpriteRenderer::drawMesh() const { return Mesh::Primitive(PrimitiveType::Quad).get(); }

Matrix4x4 SpriteRenderer::drawMatrix() const {
  Vector2 s = size();
  Matrix4x4 scale = Matrix4x4::TRS({}, Quaternion::identity(), {flipX ? -s.x : s.x, flipY ? -s.y : s.y, 1});
  // The scale applies first, so flips mirror the quad in the object's own space.
  return transform()->localToWorldMatrix() * scale;
}

const MaterialPtr& SpriteRenderer::DefaultMaterial() {
  static const MaterialPtr m = [] {
    auto mat = std::make_shared<Material>("sprite");
    mat->name = "Sprite (default)";
    mat->transparent = true;
    return mat;
  }();
  return m;
}

}  // namespace engine
