// The level-earnings entry after a won level: the earnings screen settles
// the level when the player is logged in; otherwise the game goes on at once.
#include "chain/api/NFTServer.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_Result.h"
#include "engine/log/Debug.h"

void NFTServer::GameResult(std::function<void()> callback) {
  if (!LoginData()) {
    if (callback) callback();
    return;
  }
  // One settlement per win: while an earnings screen is open (its level not
  // yet left), a second call would settle again, so it is ignored.
  NFT_Result* open = UIRoot::Instance()->FindUI<NFT_Result>();
  if (open && open->closed()) open = nullptr;  // skipped: a new win gets a new screen
  if (open && open->OnComplete) {
    engine::Debug::Log("NFTServer.GameResult: an earnings screen is still open; this call is ignored");
    return;
  }
  NFT_Result* screen = open ? open : UIRoot::Instance()->LoadUI<NFT_Result>(NFT_Result::kPath);
  if (!screen) {
    engine::Debug::LogError("NFTServer.GameResult: the earnings screen could not be loaded");
    if (callback) callback();
    return;
  }
  screen->OnComplete = std::move(callback);
  screen->Show();
}
