/*
 * Turns the object by its speeds times the unscaled frame time; 90 over 0.02 seconds gives 1.8
 * degrees.
 */
#include "units/EffectRotate.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(EffectRotate)

void EffectRotate::Awake() { mTransform = transform(); }

void EffectRotate::Update() {
  mTransform->Rotate(Vector3{SpeedX, SpeedY, SpeedZ} * Time::unscaledDeltaTime(), Space::Self);
}
