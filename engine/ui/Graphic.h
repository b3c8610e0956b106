#pragma once
// Base of everything a canvas draws (images, texts): colour, material and
// whether the pointer can hit it. A graphic draws its RectTransform's
// rectangle; the draw list (UIDrawList.h) turns it into screen geometry.

#include <memory>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/ui/UIMaterial.h"

namespace engine {

class Canvas;
class RectTransform;

// One corner of a triangle of widget geometry. Positions are local to the
// graphic's RectTransform until the draw list maps them to screen pixels;
// uv is the texture coordinate (0..1, origin at the texture's bottom-left).
struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

class Graphic : public Behaviour {
  TOLVAN_COMPONENT(Graphic, Behaviour)
 public:
  Color color{1, 1, 1, 1};
  // False lets the pointer pass through to whatever is below.
  bool raycastTarget = true;
  // Null: the default material.
  std::shared_ptr<UIMaterial> material;
  TOLVAN_FIELDS(color, raycastTarget, material)

  // A colour the widget's own behaviour multiplies in (a button's pressed
  // tint); not saved in templates.
  Color tint{1, 1, 1, 1};

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  const std::shared_ptr<UIMaterial>& materialForRendering() const;
  Color drawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  }

  // Triangles (three vertices each) in local coordinates.
  virtual void PopulateMesh(std::vector<UIVertex>& /*out*/) const {}
  // Sizes a layout group gives the widget when it controls child sizes.
  virtual float preferredWidth() const { return 0; }
  virtual float preferredHeight() const { return 0; }
};

}  // namespace engine
