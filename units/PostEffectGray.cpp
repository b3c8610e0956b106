/*
 * Switches images between the grey and the default material; they are gathered once, on the first
 * call, so images added later keep their look.
 */
#include "units/PostEffectGray.h"

#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(PostEffectGray)

void PostEffectGray::Gray(bool bo) {
  if (!m_gathered) {
    m_gathered = true;
    for (Image* image : gameObject()->GetComponentsInChildren<Image>(true)) m_imgArr.emplace_back(image);
  }
  std::shared_ptr<UIMaterial> gray = grayMaterial ? grayMaterial : UIMaterial::Gray();
  for (auto& ref : m_imgArr)
    if (Image* image = ref.get()) image->material = bo ? gray : nullptr;
}
