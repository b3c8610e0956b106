/*
 * Awake ties both buttons to methods of this object; closing destroys the whole game object, while
 * Hide only deactivates it and leaves it ready for another Show.
 */
#include "chain/ui/NFT_BuyTips.h"

#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_Community.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_BuyTips)

void NFT_BuyTips::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(JoinBtn, [this] { OnJoinBtn(); });
}

void NFT_BuyTips::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
}
void NFT_BuyTips::Hide() { gameObject()->SetActive(false); }
void NFT_BuyTips::Close() { engine::Destroy(gameObject()); }

void NFT_BuyTips::OnJoinBtn() { nft_ui::ShowScreen<NFT_Community>(NFT_Community::kPath); }
