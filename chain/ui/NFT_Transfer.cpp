/*
 * Lets the player pick how much USDC to withdraw and passes the amount to NFT_TransferConfirm,
 * which sends the request. Show fills AvailableText from the balance answer, and that label then
 * serves as the limit that both typing and the all-amount button read back. OnTranferBtn checks
 * the typed text once more before it opens the confirmation.
 */
#include "chain/ui/NFT_Transfer.h"

#include "chain/api/WithdrawApi.h"
#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_TransferConfirm.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_Transfer)

void NFT_Transfer::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(AllAmountBnt, [this] { OnAllAmountBnt(); });
  nft_ui::OnClick(TranferBtn, [this] { OnTranferBtn(); });
  nft_ui::OnClick(DirBtn, [this] { OnDirBtn(); });
  if (InputField* f = AmountInput.get())
    f->onValueChanged.AddListener([this](const std::string& value) { OnAmountInputChanged(value); });
}

void NFT_Transfer::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  // Until the answer arrives the limit is 0, and it stays 0 if the answer fails or lists no such
  // asset.
  nft_ui::SetLabel(AvailableText, "0");
  const int refresh = ++_refresh;
  Ref<NFT_Transfer> self(this);
  // Only the latest Show may write the label: if a second Show raises _refresh to 2, a late answer
  // carrying 1 is dropped.
  NFT::API::Withdraw::Instance()->Withdraw_AssetsBalance([self, refresh](std::shared_ptr<WithdrawAssetsBalanceResult> r) {
    NFT_Transfer* screen = self.get();
    if (!screen || refresh != screen->_refresh || !r || !r->success || !r->data) return;
    for (const auto& asset : *r->data) {
      if (asset.assetsType != kAsset) continue;
      nft_ui::SetLabel(screen->AvailableText, nft_ui::TrimAmount(asset.free));
      return;
    }
  });
}
void NFT_Transfer::Hide() { gameObject()->SetActive(false); }
void NFT_Transfer::Close() { Destroy(gameObject()); }

void NFT_Transfer::OnAmountInputChanged(const std::string& value) {
  std::optional<nft_ui::Decimal> typed = nft_ui::ParseDecimal(value);
  std::optional<nft_ui::Decimal> available = nft_ui::ParseDecimal(nft_ui::Label(AvailableText));
  // Text that does not parse is left alone here, as OnTranferBtn judges it. With 20 available, 25
  // is replaced by 20, while 20 itself passes.
  if (!typed || !available || *typed <= *available) return;
  if (InputField* f = AmountInput.get()) f->SetText(nft_ui::Label(AvailableText));
}

void NFT_Transfer::OnAllAmountBnt() {
  if (InputField* f = AmountInput.get()) f->SetText(nft_ui::Label(AvailableText));
}

void NFT_Transfer::OnDirBtn() { NFT_QuestionMarkTips::ShowTips("TIPS", "coming soon...", false); }

void NFT_Transfer::OnTranferBtn() {
  const std::string typed = AmountInput ? AmountInput->text() : std::string();
  if (std::optional<std::string> error = nft_ui::TypedAmountError(typed)) {
    NFT_QuestionMarkTips::ShowTips("", *error, false);
    return;
  }
  NFT_TransferConfirm* confirm = nft_ui::ShowScreen<NFT_TransferConfirm>(NFT_TransferConfirm::kPath);
  if (confirm) confirm->Set(CurrencyInfo{kAsset, typed});
}
