/*
 * Looks up a graphic's rectangle, canvas and material on demand; rectTransform() is null under
 * another kind of transform, and the shared fallback material is never freed.
 */
#include "engine/ui/Graphic.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

const std::shared_ptr<UIMaterial>& Graphic::materialForRendering() const {
  static const std::shared_ptr<UIMaterial>* fallback = new std::shared_ptr<UIMaterial>(UIMaterial::Default());
  return material ? material : *fallback;
}

}  // namespace engine
