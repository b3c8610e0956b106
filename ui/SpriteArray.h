#pragma once
// An image that shows one sprite of a list, at its native size.

#include <memory>
#include <vector>

#include "engine/ui/Image.h"

class SpriteArray : public engine::Behaviour {
  TOLVAN_COMPONENT(SpriteArray, engine::Behaviour)
 public:
  std::vector<std::shared_ptr<engine::Sprite>> SpriteArr;
  TOLVAN_FIELDS(SpriteArr)

  // The image widget on the same object (looked up on first use).
  engine::Image* Image();
  // Shows sprite `index` (from 0); an index outside the list is logged and
  // changes nothing.
  void SetIndex(int index);

 private:
  engine::Ref<engine::Image> m_image;
};
