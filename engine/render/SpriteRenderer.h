#pragma once
// A textured quad in the 3D world, facing -z of its object, sized by the
// image (pixels / pixelsPerUnit) and tinted by `color`. Drawn with
// alpha blending after the opaque world.
//   {"type": "SpriteRenderer", "sprite": "Textrues/tap_hint", "color": "#FFFFFFCC"}

#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
  TOLVAN_COMPONENT(SpriteRenderer, Renderer)
 public:
  TexturePtr sprite;
  Color color = Color::white();
  float pixelsPerUnit = 100;
  bool flipX = false, flipY = false;
  TOLVAN_FIELDS(sprite, color, pixelsPerUnit, flipX, flipY)

  // Size of the drawn quad in the object's units.
  Vector2 size() const;
  const Mesh* drawMesh() const override;
  Matrix4x4 drawMatrix() const override;
  const Texture* drawTexture() const override { return sprite.get(); }
  // The material used when none is set: unlit, alpha-blended.
  static const MaterialPtr& DefaultMaterial();
};

}  // namespace engine
