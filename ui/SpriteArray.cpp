/*
 * Swaps the sprite of the Image on the same object, which is looked up once and then kept in
 * m_image.
 */
#include "ui/SpriteArray.h"

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(SpriteArray)

engine::Image* SpriteArray::Image() {
  if (!m_image) m_image = GetComponent<engine::Image>();
  return m_image.get();
}

void SpriteArray::SetIndex(int index) {
  if (index < 0 || index >= static_cast<int>(SpriteArr.size())) {
    Debug::LogError(" 超出索引 ");
    return;
  }
  engine::Image* img = Image();
  if (!img) return;
  img->sprite = SpriteArr[static_cast<size_t>(index)];
  // Runs after the sprite is assigned, since the native size comes from the current sprite.
  img->SetNativeSize();
}
