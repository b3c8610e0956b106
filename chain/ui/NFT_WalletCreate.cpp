/*
 * Offers the two ways into a wallet and passes the gate's callback along. OnRegisterBtn holds the
 * lock while its request is out, then either opens NFT_WalletRegister with Complete or ends the
 * gate with false. OnLoginBtn hands Complete to NFT_WalletLogin without ending the gate.
 */
#include "chain/ui/NFT_WalletCreate.h"

#include "chain/api/NFTApi.h"
#include "chain/api/NFTConfig.h"
#include "chain/api/NFTLog.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFT_WalletLogin.h"
#include "chain/ui/NFT_WalletRegister.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_WalletCreate)

void NFT_WalletCreate::Awake() {
  RegisterBtn = NFT::Screens::WireButton(this, "Panel/RegisterBtn", [this] { OnRegisterBtn(); });
  LoginBtn = NFT::Screens::WireButton(this, "Panel/LoginBtn", [this] { OnLoginBtn(); });
}

void NFT_WalletCreate::Show() { gameObject()->SetActive(true); }
void NFT_WalletCreate::Hide() { gameObject()->SetActive(false); }
void NFT_WalletCreate::Close() {
  // A locked screen still has the loading display up, and nobody else would take it down once this
  // screen is gone.
  if (_lock) UIRoot::Instance()->HideLoadingUI();
  Destroy(gameObject());
}

void NFT_WalletCreate::SetLock(bool lock) {
  _lock = lock;
  if (RegisterBtn) RegisterBtn->SetInteractable(!lock);
  if (LoginBtn) LoginBtn->SetInteractable(!lock);
  if (lock) UIRoot::Instance()->ShowLoadingUI();
  else UIRoot::Instance()->HideLoadingUI();
}

void NFT_WalletCreate::OnRegisterBtn() {
  if (_lock) return;
  SetLock(true);
  Ref<NFT_WalletCreate> self(this);
  NFT::API::Wallet::Instance()->Wallet_Register(
      NFTConfig::Instance()->Id(), [self](std::shared_ptr<WalletRegisterResult> result) {
        NFT_WalletCreate* screen = self.get();
        if (!screen) return;  // the screen went away (a new scene) with the gate
        // Unlocking first hides the loading display here, so the Close at the end finds _lock
        // false and does not hide it again.
        screen->SetLock(false);
        auto complete = screen->Complete;
        if (result && result->success) {
          NFTLog::Instance()->Log(NFT::Logs::Register_CreateWallet_finish);
          Debug::Log("注册钱包成功，开始钱包登陆");
          if (auto* next = UIRoot::Instance()->LoadUI<NFT_WalletRegister>("UI/NFT_WalletRegister")) {
            // Complete is handed over before Show, so the next screen has its callback by the time
            // the player can press anything.
            next->Complete = complete;
            next->Show();
          } else if (complete) {
            complete(false);  // a build without the register screen cannot go on
          }
        } else {
          // A missing result counts as a failed registration.
          Debug::Log("注册钱包失败");
          if (complete) complete(false);
        }
        screen->Close();
      });
  NFTLog::Instance()->Log(NFT::Logs::Register_CreateWallet_click);
}

void NFT_WalletCreate::OnLoginBtn() {
  if (_lock) return;
  if (auto* next = UIRoot::Instance()->LoadUI<NFT_WalletLogin>("UI/NFT_WalletLogin")) {
    // The callback is copied, not called: the gate keeps waiting for the import screen's result.
    next->Complete = Complete;
    next->Show();
  }
  Close();
}
