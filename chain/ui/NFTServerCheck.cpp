// The start-up gate: the opening screen, the service status, then the
// stored wallet's login or the onboarding screens. Every continuation runs
// after the opening screen has gone (4 seconds at the least), and the boot's
// callback runs exactly once, whichever way the gate ends.
//
// Without a back end (--backend none) there is nothing to ask and no wallet
// to make: the opening screen plays its 4 seconds and the gate ends with
// false, so the game starts at once instead of on onboarding screens whose
// every request would fail. A stored wallet stays stored for a later start.
#include <memory>

#include "chain/api/NFTApi.h"
#include "chain/api/NFTConfig.h"
#include "chain/api/NFTServer.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_ForceStop.h"
#include "chain/ui/NFT_ForceUpdate.h"
#include "chain/ui/NFT_OpenScreen.h"
#include "chain/ui/NFT_SignIn.h"
#include "chain/ui/NFT_WalletCreate.h"
#include "engine/log/Debug.h"

using namespace engine;

namespace {

// One record per Check call, kept alive by the continuations that refer to it.
struct CheckState {
  std::function<void(bool)> callback;
  Ref<NFT_OpenScreen> openui;
  std::shared_ptr<WalletRegisterResult> WalletData;
};
using State = std::shared_ptr<CheckState>;

// Closes the opening screen with `next` as what follows it; without the
// screen (a broken template, a new scene) `next` runs at once.
void CloseOpening(const State& state, std::function<void()> next) {
  if (NFT_OpenScreen* open = state->openui.get()) {
    open->OnComplete = std::move(next);
    open->Close();
  } else {
    next();
  }
}

void ShowStop(const State& state) {
  nft_ui::ShowScreen<NFT_ForceStop>("UI/NFT_ForceStop");
  state->callback(false);
}

void ShowUpdate(const State& state) {
  nft_ui::ShowScreen<NFT_ForceUpdate>("UI/NFT_ForceUpdate");
  state->callback(false);
}

void LoginOutcome(const State& state, const std::shared_ptr<WalletLoginResult>& result) {
  if (result && result->success) {
    Debug::Log("钱包登录成功");
    state->callback(true);
    NFT_SignIn::TryShow([](bool) {});
    return;
  }
  // The record stays stored: the next start tries it again.
  std::string why = !result ? "no answer" : (result->msg ? *result->msg : "refused");
  Debug::Log("钱包登录失败 (" + why + "; the stored wallet is kept for the next start)");
  state->callback(false);
}

void Onboarding(const State& state) {
  auto* create = UIRoot::Instance()->LoadUI<NFT_WalletCreate>("UI/NFT_WalletCreate");
  if (!create) {
    Debug::LogError("the wallet create screen is missing: the game starts without a wallet");
    state->callback(false);
    return;
  }
  create->Complete = state->callback;
  create->Show();
}

// Logs the stored wallet in, or starts onboarding.
void Excute(const State& state) {
  if (state->WalletData) {
    Debug::Log("钱包已存在，开始钱包登录");
    const auto& data = state->WalletData->data;
    std::string words = data && data->words ? *data->words : std::string();
    NFT::API::Wallet::Instance()->Wallet_Login(std::move(words), [state](std::shared_ptr<WalletLoginResult> result) {
      CloseOpening(state, [state, result] { LoginOutcome(state, result); });
    });
  } else {
    Debug::Log("新用户开始注册钱包");
    CloseOpening(state, [state] { Onboarding(state); });
  }
}

}  // namespace

void NFTServer::Check(std::function<void(bool)> callback) {
  auto state = std::make_shared<CheckState>();
  state->callback = NFT::Screens::Once(std::move(callback), "start-up gate");
  if (auto* open = UIRoot::Instance()->LoadUI<NFT_OpenScreen>("UI/NFT_OpenScreen")) {
    open->Show();
    state->openui = open;
  }
  state->WalletData = WalletData();
  if (NFTConfig::NoBackend()) {
    CloseOpening(state, [state] {
      Debug::Log("no back end: the game starts without a wallet login");
      state->callback(false);
    });
    return;
  }
  NFT::API::Other::Instance()->Server_Status([state](std::shared_ptr<ServerStatusResult> status) {
    if (!status || !status->success || !status->data) {
      Excute(state);  // no word from the service: it counts as running
      return;
    }
    const ServerStatusData& data = *status->data;
    if (data.status && *data.status == "stop") {
      CloseOpening(state, [state] { ShowStop(state); });
    } else if (data.forceUpdateMinVersion > NFTConfig::Instance()->Version) {
      CloseOpening(state, [state] { ShowUpdate(state); });
    } else {
      Excute(state);
    }
  });
}
