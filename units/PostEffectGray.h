#pragma once
// Greys out a group of widgets (a locked icon, an unavailable button) by
// drawing every image below it with the grey material.

#include <memory>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIMaterial.h"

class PostEffectGray : public engine::Behaviour {
  TOLVAN_COMPONENT(PostEffectGray, engine::Behaviour)
 public:
  // The grey look; the built-in grey material when the template names none.
  std::shared_ptr<engine::UIMaterial> grayMaterial;
  TOLVAN_FIELDS(grayMaterial)

  // bo: grey; otherwise the default look.
  void Gray(bool bo);

 private:
  std::vector<engine::Ref<engine::Image>> m_imgArr;
  bool m_gathered = false;
};
