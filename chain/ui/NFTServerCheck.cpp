// The start-up gate. Until the onboarding screens exist the gate lets the
// game start at once, as after a failed login.
#include "chain/api/NFTServer.h"

void NFTServer::Check(std::function<void(bool)> callback) {
  if (callback) callback(false);
}
