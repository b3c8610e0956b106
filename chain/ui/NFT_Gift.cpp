/*
 * Looks up the creature in use and shows it on the card, then waits for the claim. Two requests
 * run in a chain, because the list of creatures can only be searched once the id is known.
 * `_closing` links the claim with LateUpdate, which keeps the gift on top until then.
 */
#include "chain/ui/NFT_Gift.h"

#include "chain/api/NFTApi.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFT_SignIn.h"
#include "chain/ui/NFT_TolvansCard.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_Gift)

void NFT_Gift::Awake() {
  CLAIMBtn = NFT::Screens::WireButton(this, "Panel/CLAIMBtn", [this] { OnCLAIMBtn(); });
  Tolvans = NFT::Screens::Find<NFT_TolvansCard>(this, "Panel/Tolvans");
}

void NFT_Gift::Show() {
  gameObject()->SetActive(true);
  Ref<NFT_Gift> self(this);
  NFT::API::Game::Instance()->Game_GetUsingTolvan([self](std::shared_ptr<GameGetUsingTolvanResult> inUse) {
    NFT_Gift* gift = self.get();
    if (!gift) return;
    std::string id = inUse && inUse->data ? *inUse->data : std::string();
    NFT::API::NFTS::Instance()->NFTS_MyTolvans(
        [self, id](std::shared_ptr<NFTSMyTolvansResult> list) {
          // Looked up again because the screen may have been closed between the two replies.
          NFT_Gift* gift = self.get();
          if (!gift || !list || !list->success || !list->data) return;
          for (const NFTSData& creature : *list->data) {
            if (creature.ID() != id) continue;
            if (NFT_TolvansCard* c = gift->Tolvans.get()) c->SetData(creature);
            break;
          }
        },
        gift);
  });
}

void NFT_Gift::Hide() { gameObject()->SetActive(false); }
void NFT_Gift::Close() { Destroy(gameObject()); }

// Above the other screens until claimed; then the sign-in screen it offers
// may come on top.
void NFT_Gift::LateUpdate() {
  if (!_closing) NFT::Screens::KeepLast(transform());
}

void NFT_Gift::OnCLAIMBtn() {
  if (_closing) return;
  // Set before the sign-in offer, so a second press does nothing and LateUpdate no longer lifts
  // the gift over the sign-in screen.
  _closing = true;
  Ref<NFT_Gift> self(this);
  NFT_SignIn::TryShow([self](bool) {
    if (NFT_Gift* gift = self.get()) gift->Close();
  });
}
