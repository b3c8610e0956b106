#pragma once
// The social app-events service. The game only initialises it; this machine
// has no such SDK, so initialisation is remembered and nothing is sent.

namespace engine {

class Social {
 public:
  // Initialises the service; later calls change nothing.
  static void Initialize();
  static bool IsInitialized();
  static void Reset();
};

}  // namespace engine
