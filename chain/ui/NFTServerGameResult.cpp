// The level-earnings entry. Until the earnings screen exists the game goes
// on at once, as when not logged in.
#include "chain/api/NFTServer.h"

void NFTServer::GameResult(std::function<void()> callback) {
  if (callback) callback();
}
