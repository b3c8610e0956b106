#pragma once
// Device vibration. Every contact that changes the squad or pays gives a
// short buzz, the end of a level a medium one, when the player has left
// vibration on in the settings (Extension::Shake).

#include <cstdint>

#include "core/MonoSingleton.h"

// Vibration lengths in milliseconds.
enum class Vibration : std::int64_t {
  SHORT = 100,
  MEDIUM = 250,
  LONG = 500,
  VERY_LONG = 1000,
};

class Vibrator : public MonoSingleton<Vibrator> {
  TOLVAN_COMPONENT(Vibrator, MonoSingleton<Vibrator>)
 public:
  // Vibrates for the given time: through the device's vibrator service
  // where there is one, not at all on an iPhone (no custom lengths there).
  void Vibrate(std::int64_t milliseconds);
  void Vibrate(Vibration vibration) { Vibrate(static_cast<std::int64_t>(vibration)); }

 private:
  // The vibrator service has been looked up (once, on first use).
  bool _vibrator = false;
};

struct Extension {
  // Vibrates only while the saved setting OpenShake is on.
  static void Shake(Vibrator* vibrator, Vibration vibration);
};
