/*
 * Fills one balance row: each SetData overload settles the dollar value in the caller's record,
 * then Fill writes the labels and loads the icon.
 */
#include "chain/ui/NFT_AssetItem.h"

#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "engine/assets/Resources.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_AssetItem)

void NFT_AssetItem::Fill(const std::string& asset, const std::string& amount, const std::string& usd) {
  nft_ui::SetLabel(NameText, asset);
  nft_ui::SetLabel(FreeText, nft_ui::TrimAmount(amount));
  nft_ui::SetLabel(toUsdText, "\xE2\x89\x88$" + usd);
  if (engine::Image* icon = Icon.get()) icon->sprite = engine::Resources::Load<engine::Sprite>("ICON/" + asset);
}

void NFT_AssetItem::SetData(WithdrawAssetsBalanceData& d) {
  const std::string asset = d.assetsType.value_or("");
  std::string usd = d.toUsd;
  if (asset == "USDC") {
    usd = nft_ui::TrimAmount(d.balance);
  } else if (asset == "QVT") {
    // Valued from the whole balance, though the row shows the free part: 25000 QVT comes to 2.5
    // dollars.
    std::optional<nft_ui::Decimal> b = nft_ui::ParseDecimal(d.balance);
    usd = nft_ui::FormatDecimal(b ? nft_ui::DivideByPowerOfTen(*b, 4) : nft_ui::Decimal{}, 8, 8);
  }
  d.toUsd = usd;
  Fill(asset, d.free, usd);
}

void NFT_AssetItem::SetData(WalletBlanceData& d) {
  const std::string asset = d.asset.value_or("");
  // Changed in the caller's record, because the balance screen adds up toUsd after this call.
  if (asset == "USDC") d.toUsd = nft_ui::TrimAmount(d.balance.value_or("0"));
  Fill(asset, d.balance.value_or("0"), d.toUsd.value_or("0"));
}
