/*
 * Connects the potion screen to its purchase object: showing it fetches the product and hands over
 * the price label, and the buy button passes Close as the callback for the purchase.
 */
#include "chain/ui/NFT_BuyStamina.h"

#include "chain/ui/NFTScreens.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_BuyStamina)

void NFT_BuyStamina::Awake() {
  nft_ui::OnClick(BuyBtn, [this] { OnBuyBtn(); });
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
}

void NFT_BuyStamina::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  _purchase.Fetch(this, PriceText);
}
void NFT_BuyStamina::Hide() { gameObject()->SetActive(false); }
void NFT_BuyStamina::Close() { engine::Destroy(gameObject()); }

void NFT_BuyStamina::OnBuyBtn() {
  _purchase.Buy(this, BuyBtn, [this] { Close(); });
}
