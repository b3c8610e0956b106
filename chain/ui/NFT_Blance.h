#pragma once
// The balance screen: the spending account kept by the back end (QVT earned
// in levels and USDC) and the player's own wallet on two tabs, the player's
// creatures in a strip and the shortened wallet address, with the way on to
// the exchange, transfer and receive screens, wallet security, the community
// and help tips. Every showing reloads its three lists.

#include <string>

#include "chain/ui/NFT_AssetItem.h"
#include "chain/ui/NFT_TolvansPreviewItem.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_Blance : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Blance, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Blance";
  static constexpr int kSpendingHelpTip = 1001;
  static constexpr int kWalletHelpTip = 1003;

  engine::Ref<engine::Button> CloseBtn, SettingBtn, WalletBtn, SpendingBtn, SpendingHelpBtn, SpendingTransferBtn,
      ExchangeBNBBtn, HelpBtn, CopyAdressBtn, CopySecretBtn, ReceiveBtn, TransferBtn, TradeBtn, WalletHelpBtn;
  engine::Ref<engine::GameObject> Centralization;  // the spending tab
  engine::Ref<engine::GameObject> Distributed;     // the wallet tab
  engine::Ref<engine::GameObject> AssetsListRoot;
  engine::Ref<NFT_AssetItem> AssetsListTemplate;
  engine::Ref<engine::GameObject> WalletListRoot;
  engine::Ref<NFT_AssetItem> WalletListTemplate;
  engine::Ref<engine::GameObject> TolvansRoot;  // its frame is two levels up
  engine::Ref<NFT_TolvansPreviewItem> TolvansTemplate;
  engine::Ref<engine::Text> BlanceText;
  engine::Ref<engine::Text> AdressText;
  TOLVAN_FIELDS(CloseBtn, SettingBtn, WalletBtn, SpendingBtn, SpendingHelpBtn, SpendingTransferBtn, ExchangeBNBBtn,
                HelpBtn, CopyAdressBtn, CopySecretBtn, ReceiveBtn, TransferBtn, TradeBtn, WalletHelpBtn, Centralization,
                Distributed, AssetsListRoot, AssetsListTemplate, WalletListRoot, WalletListTemplate, TolvansRoot,
                TolvansTemplate, BlanceText, AdressText)

  void Show() override;
  void Hide() override;
  void Close() override;
  void RefreshAssetsList();
  void RefreshWalletBlance();
  void RefreshTolvans();

  void OnSettingBtn();
  void OnWalletBtn();
  void OnSpendingBtn();
  void OnSpendingHelpBtn();
  void OnWalletHelpBtn();
  void OnSpendingTransferBtn();
  void OnTransferBtn();
  void OnExchangeBNBBtn();
  void OnTradeBtn();
  void OnHelpBtn();
  void OnCopyAdressBtn();
  // Opens the wallet-security warning; only its view button copies the
  // private key.
  void OnCopySecretBtn();
  void OnReceiveBtn();

  // "0x12345...abcdef0": the first and last 7 characters; an address too
  // short to gain from that is shown whole.
  static std::string ShortAddress(const std::string& address);
  // The stored wallet's address ("" when none).
  static std::string WalletAddress();

  engine::GameObject* TolvansFrame() const;

  void Awake() override;

 private:
  static void ClearRows(engine::GameObject* root, const engine::Component* keep);
  void CopySecret();
  int _assets = 0, _wallet = 0, _tolvans = 0;  // answers of an older showing are ignored
};
