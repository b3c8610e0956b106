/*
 * Runs the balance screen: Show starts three separate requests, whose replies become rows copied
 * from a template. Each list has its own counter, raised on every refresh and captured by the
 * request, so a reply is used only if it belongs to the newest refresh and the screen still
 * exists. The wallet reply also feeds the dollar total. The buttons switch tabs, open other
 * screens or copy the address or the key.
 */
#include "chain/ui/NFT_Blance.h"

#include <vector>

#include "chain/api/GameApi.h"
#include "chain/api/NFTServer.h"
#include "chain/api/WalletApi.h"
#include "chain/api/WithdrawApi.h"
#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BackupConfirm.h"
#include "chain/ui/NFT_Community.h"
#include "chain/ui/NFT_CopyTips.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_Receive.h"
#include "chain/ui/NFT_Setting.h"
#include "chain/ui/NFT_Trade.h"
#include "chain/ui/NFT_Transfer.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_Blance)

void NFT_Blance::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(SettingBtn, [this] { OnSettingBtn(); });
  nft_ui::OnClick(WalletBtn, [this] { OnWalletBtn(); });
  nft_ui::OnClick(SpendingBtn, [this] { OnSpendingBtn(); });
  nft_ui::OnClick(SpendingHelpBtn, [this] { OnSpendingHelpBtn(); });
  nft_ui::OnClick(SpendingTransferBtn, [this] { OnSpendingTransferBtn(); });
  nft_ui::OnClick(ExchangeBNBBtn, [this] { OnExchangeBNBBtn(); });
  nft_ui::OnClick(HelpBtn, [this] { OnHelpBtn(); });
  nft_ui::OnClick(CopyAdressBtn, [this] { OnCopyAdressBtn(); });
  nft_ui::OnClick(CopySecretBtn, [this] { OnCopySecretBtn(); });
  nft_ui::OnClick(ReceiveBtn, [this] { OnReceiveBtn(); });
  nft_ui::OnClick(TransferBtn, [this] { OnTransferBtn(); });
  nft_ui::OnClick(TradeBtn, [this] { OnTradeBtn(); });
  nft_ui::OnClick(WalletHelpBtn, [this] { OnWalletHelpBtn(); });
}

std::string NFT_Blance::WalletAddress() {
  auto wallet = NFTServer::Instance()->WalletData();
  return wallet && wallet->data && wallet->data->walletAddress ? *wallet->data->walletAddress : std::string();
}

std::string NFT_Blance::ShortAddress(const std::string& address) {
  constexpr std::size_t kKeep = 7;
  const std::string dots = "...";
  // The short form has 17 characters (7 + 3 + 7), so up to 17 come back whole and 18 is the first
  // length to be shortened.
  if (address.size() <= 2 * kKeep + dots.size()) return address;
  return address.substr(0, kKeep) + dots + address.substr(address.size() - kKeep);
}

// Climbs from the list root past its parent to the grandparent and gives null if either is
// missing, so it depends on how the screen's objects are nested.
GameObject* NFT_Blance::TolvansFrame() const {
  GameObject* root = TolvansRoot.get();
  if (!root) return nullptr;
  Transform* up = root->transform()->parent();
  up = up ? up->parent() : nullptr;
  return up ? up->gameObject() : nullptr;
}

void NFT_Blance::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  RefreshAssetsList();
  nft_ui::SetLabel(AdressText, ShortAddress(WalletAddress()));
  RefreshWalletBlance();
  // Hidden before the request, so the strip appears only once a reply has produced at least one
  // entry; a failed or empty reply leaves it hidden.
  nft_ui::SetShown(TolvansFrame(), false);
  RefreshTolvans();
}
void NFT_Blance::Hide() { gameObject()->SetActive(false); }
void NFT_Blance::Close() { Destroy(gameObject()); }

void NFT_Blance::ClearRows(GameObject* root, const Component* keep) {
  if (!root) return;
  // Rows are gathered before any is destroyed, so the child list is not changed while it is
  // walked. The template may sit among them and is spared, since later rows are copied from it.
  std::vector<GameObject*> rows;
  for (Transform* child : root->transform()->children())
    if (child->alive() && (!keep || child->gameObject() != keep->gameObject())) rows.push_back(child->gameObject());
  for (GameObject* row : rows) Destroy(row);
}

void NFT_Blance::RefreshAssetsList() {
  ClearRows(AssetsListRoot.get(), AssetsListTemplate.get());
  // Two quick refreshes make this 1 and then 2: the first reply still carries 1 and is dropped, so
  // the assets are not listed twice.
  const int n = ++_assets;
  Ref<NFT_Blance> self(this);
  NFT::API::Withdraw::Instance()->Withdraw_AssetsBalance(
      [self, n](std::shared_ptr<WithdrawAssetsBalanceResult> r) {
        NFT_Blance* screen = self.get();
        if (!screen || n != screen->_assets || !r || !r->success || !r->data) return;
        NFT_AssetItem* templ = screen->AssetsListTemplate.get();
        GameObject* root = screen->AssetsListRoot.get();
        if (!templ || !root) return;
        // Taken by value because SetData writes the dollar value into the record; the shared reply
        // stays as it came.
        for (WithdrawAssetsBalanceData asset : *r->data) {
          GameObject* row = Instantiate(templ->gameObject(), root->transform());
          if (!row) continue;
          row->SetActive(true);
          if (auto* item = row->GetComponent<NFT_AssetItem>()) item->SetData(asset);
        }
      },
      this);
}

void NFT_Blance::RefreshWalletBlance() {
  ClearRows(WalletListRoot.get(), WalletListTemplate.get());
  const int n = ++_wallet;
  Ref<NFT_Blance> self(this);
  NFT::API::Wallet::Instance()->Wallet_Balance(
      [self, n](std::shared_ptr<WalletBlanceResult> r) {
        NFT_Blance* screen = self.get();
        if (!screen || n != screen->_wallet || !r || !r->success || !r->data) return;
        NFT_AssetItem* templ = screen->WalletListTemplate.get();
        GameObject* root = screen->WalletListRoot.get();
        nft_ui::Decimal total;
        for (WalletBlanceData asset : *r->data) {
          if (templ && root) {
            if (GameObject* row = Instantiate(templ->gameObject(), root->transform())) {
              row->SetActive(true);
              if (auto* item = row->GetComponent<NFT_AssetItem>()) item->SetData(asset);
            }
          } else if (asset.asset == "USDC") {
            // SetData normally gives USDC its dollar value; with no row to fill, it is set here so
            // that the total still counts it.
            asset.toUsd = asset.balance;
          }
          // Has to follow SetData, which may just have changed toUsd: USDC 12.5 and another asset
          // worth 3 make 15.5. A value that is missing or does not parse adds nothing.
          if (auto usd = nft_ui::ParseDecimal(asset.toUsd.value_or(""))) total = nft_ui::Add(total, *usd);
        }
        nft_ui::SetLabel(screen->BlanceText, nft_ui::FormatDecimal(total, 0, 8));
      },
      this);
}

void NFT_Blance::RefreshTolvans() {
  ClearRows(TolvansRoot.get(), TolvansTemplate.get());
  const int n = ++_tolvans;
  Ref<NFT_Blance> self(this);
  NFT::API::NFTS::Instance()->NFTS_MyTolvans(
      [self, n](std::shared_ptr<NFTSMyTolvansResult> r) {
        NFT_Blance* screen = self.get();
        if (!screen || n != screen->_tolvans || !r || !r->success || !r->data) return;
        NFT_TolvansPreviewItem* templ = screen->TolvansTemplate.get();
        GameObject* root = screen->TolvansRoot.get();
        if (!templ || !root) return;
        int added = 0;
        for (const NFTSData& creature : *r->data) {
          GameObject* entry = Instantiate(templ->gameObject(), root->transform());
          if (!entry) continue;
          entry->SetActive(true);
          if (auto* item = entry->GetComponent<NFT_TolvansPreviewItem>()) item->SetData(creature);
          ++added;
        }
        nft_ui::SetShown(screen->TolvansFrame(), added > 0);
      },
      this);
}

void NFT_Blance::OnSpendingBtn() {
  // Switching tabs only changes what is visible; both lists were requested in Show and are not
  // loaded again.
  nft_ui::SetShown(Centralization, true);
  nft_ui::SetShown(Distributed, false);
}
void NFT_Blance::OnWalletBtn() {
  nft_ui::SetShown(Centralization, false);
  nft_ui::SetShown(Distributed, true);
}
void NFT_Blance::OnSpendingHelpBtn() { NFT_QuestionMarkTips::ShowTips(kSpendingHelpTip, true); }
void NFT_Blance::OnWalletHelpBtn() { NFT_QuestionMarkTips::ShowTips(kWalletHelpTip, true); }
void NFT_Blance::OnSettingBtn() { nft_ui::ShowScreen<NFT_Setting>(NFT_Setting::kPath); }
void NFT_Blance::OnHelpBtn() { nft_ui::ShowScreen<NFT_Community>(NFT_Community::kPath); }
// Both transfer buttons open the same screen, and nothing tells it which tab the player came from.
void NFT_Blance::OnSpendingTransferBtn() { nft_ui::ShowScreen<NFT_Transfer>(NFT_Transfer::kPath); }
void NFT_Blance::OnTransferBtn() { nft_ui::ShowScreen<NFT_Transfer>(NFT_Transfer::kPath); }

void NFT_Blance::OnExchangeBNBBtn() {
  NFT_Trade* trade = nft_ui::ShowScreen<NFT_Trade>(NFT_Trade::kPath);
  if (!trade) return;
  // Closing the exchange shows this screen again, which reloads its lists.
  Ref<NFT_Blance> self(this);
  // This screen may be destroyed while the exchange is open; the Ref is then empty and nothing is
  // shown.
  trade->OnClose = [self] {
    if (self) self->Show();
  };
}
void NFT_Blance::OnTradeBtn() { nft_ui::ShowScreen<NFT_Trade>(NFT_Trade::kPath); }
void NFT_Blance::OnReceiveBtn() { nft_ui::ShowScreen<NFT_Receive>(NFT_Receive::kPath); }

void NFT_Blance::OnCopyAdressBtn() {
  const std::string address = WalletAddress();
  if (address.empty()) return;
  SystemServices::SetClipboardText(address);
  NFT_CopyTips::ShowAt(CopyAdressBtn.get());
}

void NFT_Blance::OnCopySecretBtn() {
  Ref<NFT_Blance> self(this);
  // The key is requested only after the view button is pressed and the warning has closed; if this
  // screen is gone by then, no request is made.
  NFT_BackupConfirm::ShowThen([self] {
    if (self) self->CopySecret();
  });
}

void NFT_Blance::CopySecret() {
  Ref<NFT_Blance> self(this);
  NFT::API::Wallet::Instance()->Wallet_ExportKey(
      [self](std::shared_ptr<WalletExportKeyResult> r) {
        NFT_Blance* screen = self.get();
        // An empty key counts as a failure: the clipboard is left as it was and no copy tip
        // appears.
        if (!screen || !r || !r->success || !r->data || r->data->empty()) return;
        SystemServices::SetClipboardText(*r->data);
        NFT_CopyTips::ShowAt(screen->CopySecretBtn.get());
      },
      this);
}
