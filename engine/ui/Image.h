#pragma once
// A picture widget: a sprite (or a plain colour without one), drawn whole,
// nine-sliced, or partly filled.
//
// Fill methods (type Filled), with fillOrigin:
//   Horizontal  0 left, 1 right          Vertical    0 bottom, 1 top
//   Radial90    centre at a corner: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right
//   Radial180   centre at an edge:  0 bottom, 1 left, 2 top, 3 right
//   Radial360   centre in the middle, starting at 0 bottom, 1 right, 2 top, 3 left
// Radial fills sweep clockwise unless fillClockwise is false.

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
  TOLVAN_COMPONENT(Image, Graphic)
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  static auto tolvan_fields() {
    return std::tuple_cat(Graphic::tolvan_fields(),
                          // "type" names the component in templates, so the image type is "imageType".
                          std::make_tuple(TOLVAN_FIELD_ENTRY(sprite), Field<Image, Type>{"imageType", &Image::type},
                                          TOLVAN_FIELD_ENTRY(fillMethod), TOLVAN_FIELD_ENTRY(fillOrigin),
                                          TOLVAN_FIELD_ENTRY(fillClockwise), TOLVAN_FIELD_ENTRY(preserveAspect),
                                          Field<Image, float>{"fillAmount", &Image::fillAmount_}));
  }

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float v);
  // Resizes the widget to the sprite's size in pixels (nothing without a sprite).
  void SetNativeSize();

  void PopulateMesh(std::vector<UIVertex>& out) const override;
  float preferredWidth() const override { return sprite ? sprite->nativeSize().x : 0; }
  float preferredHeight() const override { return sprite ? sprite->nativeSize().y : 0; }
  void OnFieldsLoaded() override { SetFillAmount(fillAmount_); }

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
