#pragma once
// Puts a scene's fog, sky and ambient light into RenderSettings when the
// scene is built (Awake). One per scene file:
//   {"name": "SceneSettings", "components": [ {"type": "SceneSettings", "fog": true,
//     "fogColor": "#9FD4FF", "fogStartDistance": 0, "fogEndDistance": 300,
//     "skybox": {"shader": "sky", "colors": {"_Tint": "#6EC6FF"}}} ]}

#include "engine/object/GameObject.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class SceneSettings : public Behaviour {
  TOLVAN_COMPONENT(SceneSettings, Behaviour)
 public:
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  FogMode fogMode = FogMode::Linear;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  float fogDensity = 0.01f;
  Color ambientLight{0.45f, 0.45f, 0.5f, 1};
  MaterialPtr skybox;  // none: keep the current sky
  TOLVAN_FIELDS(fog, fogColor, fogMode, fogStartDistance, fogEndDistance, fogDensity, ambientLight, skybox)

  void Awake() override { Apply(); }
  void Apply() const;
};

}  // namespace engine
