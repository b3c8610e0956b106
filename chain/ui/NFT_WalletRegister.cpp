/*
 * Presents the wallet that NFTServer holds after registration and performs its first login. Show
 * fills both labels from that stored data, and the copy buttons take their text from the labels.
 * OnCompleteBtn logs in with the stored words under the lock, then closes the screen and ends the
 * gate with the result. OnLoginBtn hands the gate on to the import screen instead.
 */
#include "chain/ui/NFT_WalletRegister.h"

#include "chain/api/NFTApi.h"
#include "chain/api/NFTLog.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_CopyTips.h"
#include "chain/ui/NFT_Gift.h"
#include "chain/ui/NFT_WalletLogin.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_WalletRegister)

void NFT_WalletRegister::Awake() {
  CompleteBtn = NFT::Screens::WireButton(this, "Panel/CompleteBtn", [this] { OnCompleteBtn(); });
  AdressCopyBtn = NFT::Screens::WireButton(this, "Panel/Adress/AdressCopyBtn", [this] { OnAdressCopyBtn(); });
  SecretCopyBtn = NFT::Screens::WireButton(this, "Panel/Secret/SecretCopyBtn", [this] { OnSecretCopyBtn(); });
  LoginBtn = NFT::Screens::WireButton(this, "Panel/LoginBtn", [this] { OnLoginBtn(); });
  AdressText = NFT::Screens::Find<Text>(this, "Panel/Adress/AdressText");
  SecretText = NFT::Screens::Find<Text>(this, "Panel/Secret/SecretText");
}

void NFT_WalletRegister::Show() {
  gameObject()->SetActive(true);
  auto wallet = NFTServer::Instance()->WalletData();
  // Null when there is no wallet or it has no data; both labels are then blank. The pointer refers
  // into wallet, which must outlive its use below.
  const WalletRegisterResultData* data = wallet && wallet->data ? &*wallet->data : nullptr;
  if (AdressText) AdressText->SetText(data && data->walletAddress ? *data->walletAddress : "");
  if (SecretText) SecretText->SetText(data && data->words ? *data->words : "");
}

void NFT_WalletRegister::Hide() { gameObject()->SetActive(false); }
void NFT_WalletRegister::Close() {
  // The loading display belongs to the lock, so a screen closed during the login has to hide it.
  if (_lock) UIRoot::Instance()->HideLoadingUI();
  Destroy(gameObject());
}

void NFT_WalletRegister::SetLock(bool lock) {
  _lock = lock;
  // Only the buttons that lead away are locked; the address and the words can still be copied
  // while the login is out.
  if (CompleteBtn) CompleteBtn->SetInteractable(!lock);
  if (LoginBtn) LoginBtn->SetInteractable(!lock);
  if (lock) UIRoot::Instance()->ShowLoadingUI();
  else UIRoot::Instance()->HideLoadingUI();
}

void NFT_WalletRegister::OnCompleteBtn() {
  if (_lock) return;
  auto wallet = NFTServer::Instance()->WalletData();
  // The words come from the stored wallet, not from the label, so the login does not depend on
  // what is displayed.
  std::string words = wallet && wallet->data && wallet->data->words ? *wallet->data->words : std::string();
  SetLock(true);
  Ref<NFT_WalletRegister> self(this);
  NFT::API::Wallet::Instance()->Wallet_Login(std::move(words), [self](std::shared_ptr<WalletLoginResult> result) {
    NFT_WalletRegister* screen = self.get();
    if (!screen) return;
    // Must precede Close, which would otherwise hide the loading display a second time.
    screen->SetLock(false);
    auto complete = screen->Complete;
    screen->Close();
    if (result && result->success) {
      Debug::Log("钱包登陆成功");
      // The gate is ended before the gift screen is opened, so whatever Complete does directly
      // comes first.
      if (complete) complete(true);
      nft_ui::ShowScreen<NFT_Gift>("UI/NFT_Gift");
    } else {
      Debug::Log("钱包登陆失败");
      if (complete) complete(false);
    }
  });
}

// Shared by both copy buttons: text is the label to copy, event the log entry and at the button
// where the tip appears. A missing label puts an empty string on the clipboard.
void NFT_WalletRegister::Copy(const Text* text, const char* event, const Button* at) {
  SystemServices::SetClipboardText(text ? text->text() : std::string());
  NFTLog::Instance()->Log(event);
  // The tip is placed at the button first and then passed to KeepOnScreen, which needs the tip
  // that ShowAt returns.
  NFT::Screens::KeepOnScreen(NFT_CopyTips::ShowAt(at));
}

void NFT_WalletRegister::OnAdressCopyBtn() {
  Copy(AdressText.get(), NFT::Logs::Register_CopyWalletAdress_click, AdressCopyBtn.get());
}

void NFT_WalletRegister::OnSecretCopyBtn() {
  Copy(SecretText.get(), NFT::Logs::Register_CopyWalletSecret_click, SecretCopyBtn.get());
}

void NFT_WalletRegister::OnLoginBtn() {
  if (_lock) return;
  if (auto* next = UIRoot::Instance()->LoadUI<NFT_WalletLogin>("UI/NFT_WalletLogin")) {
    // The import screen takes over the callback, so Complete is not called here.
    next->Complete = Complete;
    next->Show();
  }
  Close();
}
