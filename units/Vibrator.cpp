#include "units/Vibrator.h"

#include "core/User.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(Vibrator)

void Vibrator::Vibrate(std::int64_t milliseconds) {
  switch (SystemServices::platform()) {
    case RuntimePlatform::IPhonePlayer:
      return;
    case RuntimePlatform::Android:
      _vibrator = true;
      SystemServices::Vibrate(milliseconds);
      return;
    default:
      // Other platforms have no vibrator service of their own; the system
      // layer records the request with its length.
      SystemServices::Vibrate(milliseconds);
      return;
  }
}

void Extension::Shake(Vibrator* vibrator, Vibration vibration) {
  if (!vibrator) return;
  if (!User::Instance()->Data().OpenShake) return;
  vibrator->Vibrate(vibration);
}
