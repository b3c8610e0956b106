#include "game/LevelTools/AutoplayTaps.h"

const std::vector<AutoplayTap>& AutoplayTaps() {
  static const std::vector<AutoplayTap> taps = {
      // The game: start the run; after it, the plain way on (never a video).
      {"MainUI", {"StartGo"}},
      {"SucceedUI", {"CancelBtn"}},
      {"FailUI", {"RetryBtn"}},
      {"ActiveUI", {"CancelBtn"}},
      {"ActiveSkinUI", {"CancelBtn"}},
      {"LookVideoUI", {"CloseBtn"}},
      // The chain layer's start-up: register a new wallet, then go on.
      {"NFT_WalletCreate", {"RegisterBtn"}},
      {"NFT_WalletRegister", {"CompleteBtn"}},
      {"NFT_WalletLogin", {"SkipBtn"}},
      {"NFT_Gift", {"CLAIMBtn"}},
      // The sign-in claims what is due as it closes; the earnings are skipped.
      {"NFT_SignIn", {"CloseBtn"}},
      {"NFT_BuyTips", {"CloseBtn"}},
      {"NFT_Result", {"SkipBtn"}},
  };
  return taps;
}

const AutoplayTap* FindAutoplayTap(std::string_view screenClass) {
  for (const AutoplayTap& tap : AutoplayTaps())
    if (tap.screenClass == screenClass) return &tap;
  return nullptr;
}
