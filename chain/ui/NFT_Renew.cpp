/*
 * Sells one potion and shows the creature it is meant for. _purchase serves both steps: Show has
 * it fetch the product, and the button buys through it. The card is filled by two chained
 * requests, and a failure of either leaves it as it was.
 */
#include "chain/ui/NFT_Renew.h"

#include "chain/api/GameApi.h"
#include "chain/ui/NFTScreens.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_Renew)

void NFT_Renew::Awake() {
  nft_ui::OnClick(RenewBtn, [this] { OnRenewBtn(); });
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
}

void NFT_Renew::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  _purchase.Fetch(this, PriceText);
  engine::Ref<NFT_Renew> self(this);
  NFT::API::Game::Instance()->Game_GetUsingTolvan(
      [self](std::shared_ptr<GameGetUsingTolvanResult> using_) {
        NFT_Renew* renew = self.get();
        if (!renew || !using_ || !using_->success || !using_->data) return;
        // Copied out of the answer, because the second callback needs the id after this one has
        // returned.
        std::string usedid = *using_->data;
        NFT::API::NFTS::Instance()->NFTS_MyTolvans(
            [self, usedid](std::shared_ptr<NFTSMyTolvansResult> r) {
              NFT_Renew* screen = self.get();
              if (!screen || !r || !r->success || !r->data) return;
              for (const NFTSData& d : *r->data) {
                // The first creature with the id fills the card; without a match the card is left
                // alone.
                if (d.ID() == usedid) {
                  if (NFT_TolvansCard* card = screen->Tolvan.get()) card->SetData(d);
                  return;
                }
              }
            },
            renew);
      },
      this);
}
void NFT_Renew::Hide() { gameObject()->SetActive(false); }
void NFT_Renew::Close() { engine::Destroy(gameObject()); }

void NFT_Renew::OnRenewBtn() {
  _purchase.Buy(this, RenewBtn, [this] { Close(); });
}
