#pragma once
// Device checks shared by the game's screens.

class Utility {
 public:
  // True when the device reports the internet reachable through a carrier
  // data network or a local area network. It sends nothing.
  static bool CheckIsNetWork();
};
