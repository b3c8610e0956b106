/*
 * Logs in with typed recovery words and reports the outcome to the gate. A press locks the screen
 * and sends the words; the answer unlocks it, closes it and calls Complete. OnSkipBtn instead
 * passes Complete to a new NFT_WalletCreate, so exactly one screen in the chain is left to call
 * it.
 */
#include "chain/ui/NFT_WalletLogin.h"

#include "chain/api/NFTApi.h"
#include "chain/api/NFTLog.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFT_WalletCreate.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_WalletLogin)

void NFT_WalletLogin::Awake() {
  WordsInput = NFT::Screens::Find<InputField>(this, "Panel/WordsInput");
  ImportBtn = NFT::Screens::WireButton(this, "Panel/ImportBtn", [this] { OnImportBtn(); });
  SkipBtn = NFT::Screens::WireButton(this, "Panel/SkipBtn", [this] { OnSkipBtn(); });
}

void NFT_WalletLogin::Show() { gameObject()->SetActive(true); }
void NFT_WalletLogin::Hide() { gameObject()->SetActive(false); }
void NFT_WalletLogin::Close() {
  // Closing while a login is out must also end the loading display that SetLock started.
  if (_lock) UIRoot::Instance()->HideLoadingUI();
  Destroy(gameObject());
}

void NFT_WalletLogin::SetLock(bool lock) {
  _lock = lock;
  if (ImportBtn) ImportBtn->SetInteractable(!lock);
  if (SkipBtn) SkipBtn->SetInteractable(!lock);
  if (lock) UIRoot::Instance()->ShowLoadingUI();
  else UIRoot::Instance()->HideLoadingUI();
}

void NFT_WalletLogin::OnImportBtn() {
  if (_lock || !WordsInput || WordsInput->text().empty()) return;
  SetLock(true);
  Ref<NFT_WalletLogin> self(this);
  NFT::API::Wallet::Instance()->Wallet_Login(WordsInput->text(), [self](std::shared_ptr<WalletLoginResult> result) {
    NFT_WalletLogin* screen = self.get();
    // If the screen has gone, its answer is dropped and Complete is not called from here.
    if (!screen) return;
    screen->SetLock(false);
    bool ok = result && result->success;
    if (ok) {
      NFTLog::Instance()->Log(NFT::Logs::Register_ImportWallet_finish);
      Debug::Log("钱包登陆成功");
    } else {
      Debug::Log("钱包登陆失败");
    }
    // Complete is copied out before Close, so the call below does not depend on the closing
    // screen's field.
    auto complete = screen->Complete;
    screen->Close();
    if (complete) complete(ok);
  });
  NFTLog::Instance()->Log(NFT::Logs::Register_ImportWallet_click);
}

void NFT_WalletLogin::OnSkipBtn() {
  if (_lock) return;
  if (auto* next = UIRoot::Instance()->LoadUI<NFT_WalletCreate>("UI/NFT_WalletCreate")) {
    next->Complete = Complete;
    next->Show();
  }
  Close();
}
