/*
 * Looks a product up by name and buys it, with the owning screen as host of both requests. Fetch
 * must have found the product before Buy does anything. Answers that arrive late are filtered by
 * the host reference and, for the list, by the generation number.
 */
#include "chain/ui/NFTPotionPurchase.h"

#include "chain/api/ShopApi.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_QuestionMarkTips.h"

namespace nft_ui {

void PotionPurchase::Fetch(engine::Behaviour* screen, engine::Ref<engine::Text> priceText) {
  product_.reset();
  // If Fetch runs twice, the first answer carries 1 while the member is already 2, so it is
  // dropped.
  const int generation = ++generation_;
  engine::Ref<engine::Behaviour> host(screen);
  NFT::API::Shop::Instance()->Shop_productList(
      [this, host, generation, priceText](std::shared_ptr<ShopProductListResult> r) {
        // The request dies with its host, so `this` (a member of the host) is alive here.
        if (!host || generation != generation_ || !r || !r->success || !r->data) return;
        for (const ProductData& p : *r->data) {
          // The first match wins; with no match the product stays unknown and Buy returns at once.
          if (p.productName && *p.productName == productName_) {
            product_ = p;
            if (p.price) SetLabel(priceText, *p.price + " " + p.currency.value_or("QVT"));
            return;
          }
        }
      },
      screen);
}

void PotionPurchase::Buy(engine::Behaviour* screen, engine::Ref<engine::Button> button, std::function<void()> done) {
  if (!product_ || !product_->productId || lock_) return;
  lock_ = true;
  if (engine::Button* b = button.get()) b->SetInteractable(false);
  engine::Ref<engine::Behaviour> host(screen);
  NFT::API::Shop::Instance()->Shop_ProductBuy(
      *product_->productId,
      [this, host, button, done = std::move(done)](std::shared_ptr<ShopProductBuyResult> r) {
        if (!host) return;
        // Unlocked before the answer is examined, so a missing answer or a refusal also lets the
        // player try again.
        lock_ = false;
        if (engine::Button* b = button.get()) b->SetInteractable(true);
        if (!r) return;
        if (r->success) {
          if (done) done();
          return;
        }
        NFT_QuestionMarkTips::ShowTips("", r->msg.value_or(""), true);
      },
      screen);
}

}  // namespace nft_ui
