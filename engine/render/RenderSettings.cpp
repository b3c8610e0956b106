/*
 * Holds the scene-wide drawing state and the lists of enabled fog effects and lights. A
 * SceneSettings component copies its fields into the static RenderSettings when it awakes, and
 * Reset, registered with the engine module, puts the defaults back. Fog effects and lights join a
 * list on enable and leave it on disable; Active and Main return the first usable entry.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Modules.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/render/DepthFogEffect.h"
#include "engine/render/Light.h"
#include "engine/render/SceneSettings.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(SceneSettings)
TOLVAN_REGISTER_COMPONENT(DepthFogEffect)
TOLVAN_REGISTER_COMPONENT(Light)

namespace {
MaterialPtr DefaultSky() {
  auto m = std::make_shared<Material>("sky");
  m->name = "Sky (default)";
  m->SetColor("_Tint", Color{0.5f, 0.5f, 0.5f, 1});
  return m;
}
MaterialPtr& Sky() {
  static MaterialPtr sky = DefaultSky();
  return sky;
}

// Never destroyed: components may go away during the program's exit.
std::vector<DepthFogEffect*>& FogEffects() {
  static auto* v = new std::vector<DepthFogEffect*>();
  return *v;
}
std::vector<Light*>& Lights() {
  static auto* v = new std::vector<Light*>();
  return *v;
}
template <class T>
void Erase(std::vector<T*>& v, T* p) {
  // Keeps the order of the rest, so the earliest enabled entry still wins in Active and Main. A
  // pointer that is not listed changes nothing.
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

TOLVAN_ENGINE_MODULE(RenderSettings, nullptr, &RenderSettings::Reset)

Material& RenderSettings::skybox() { return *Sky(); }
const MaterialPtr& RenderSettings::skyboxPtr() { return Sky(); }
// Null becomes a new default sky, because skybox() dereferences the pointer without a check.
void RenderSettings::SetSkybox(MaterialPtr material) { Sky() = material ? std::move(material) : DefaultSky(); }

float RenderSettings::FogFactor(float d) {
  if (!fog) return 0;
  switch (fogMode) {
    case FogMode::Linear: {
      float range = fogEndDistance - fogStartDistance;
      // An empty or reversed range would break the division, so fog becomes a hard step at the end
      // distance.
      if (range <= 0) return d >= fogEndDistance ? 1.0f : 0.0f;
      return std::clamp((d - fogStartDistance) / range, 0.0f, 1.0f);
    }
    case FogMode::Exponential: return std::clamp(1.0f - std::exp(-fogDensity * d), 0.0f, 1.0f);
    case FogMode::ExponentialSquared: {
      float x = fogDensity * d;
      // At density 0.01 both exponential modes give about 0.63 at distance 100; at 200 this one
      // reaches 0.98, the plain one 0.86.
      return std::clamp(1.0f - std::exp(-x * x), 0.0f, 1.0f);
    }
  }
  return 0;
}

void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogMode = FogMode::Linear;
  fogStartDistance = 0;
  fogEndDistance = 300;
  fogDensity = 0.01f;
  ambientLight = {0.45f, 0.45f, 0.5f, 1};
  // A new material, so tints edited through skybox() do not carry over into the next run.
  Sky() = DefaultSky();
}

void SceneSettings::Apply() const {
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogMode = fogMode;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::fogDensity = fogDensity;
  RenderSettings::ambientLight = ambientLight;
  if (skybox) RenderSettings::SetSkybox(skybox);
}

float DepthFogEffect::Density(float distance) const {
  float range = endDistance - startDistance;
  float t = range <= 0 ? (distance >= endDistance ? 1.0f : 0.0f) : std::clamp((distance - startDistance) / range, 0.0f, 1.0f);
  // Halfway through the range, a maxDensity of 0.8 and an alpha of 0.5 give 0.2.
  return t * std::clamp(maxDensity, 0.0f, 1.0f) * std::clamp(fogColor.a, 0.0f, 1.0f);
}

DepthFogEffect* DepthFogEffect::Active() {
  for (DepthFogEffect* e : FogEffects())
    if (e->alive() && e->isActiveAndEnabled()) return e;
  return nullptr;
}
void DepthFogEffect::OnEnable() { FogEffects().push_back(this); }
void DepthFogEffect::OnDisable() { Erase(FogEffects(), this); }

Light* Light::Main() {
  for (Light* l : Lights())
    if (l->alive() && l->isActiveAndEnabled()) return l;
  return nullptr;
}
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { Erase(Lights(), this); }

}  // namespace engine
