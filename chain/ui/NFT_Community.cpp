/*
 * Each link button passes one address of the shared chain configuration to the system, and the
 * screen stays open afterwards. The screen keeps no state of its own.
 */
#include "chain/ui/NFT_Community.h"

#include "chain/api/NFTConfig.h"
#include "chain/ui/NFTScreens.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

TOLVAN_REGISTER_COMPONENT(NFT_Community)

void NFT_Community::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(DiscardBtn, [this] { OnDiscardBtn(); });
  nft_ui::OnClick(TelegramBtn, [this] { OnDTelegramBtn(); });
  nft_ui::OnClick(TweitterBtn, [this] { OnTweitterBtn(); });
}

void NFT_Community::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();  // above the panel that opened it
}
void NFT_Community::Hide() { gameObject()->SetActive(false); }
void NFT_Community::Close() { engine::Destroy(gameObject()); }

// The address is read at the moment of the press, so nothing here has to be updated when the
// configuration changes after Awake.
void NFT_Community::OnDiscardBtn() { engine::SystemServices::OpenURL(NFTConfig::Instance()->discord); }
void NFT_Community::OnDTelegramBtn() { engine::SystemServices::OpenURL(NFTConfig::Instance()->telegram); }
void NFT_Community::OnTweitterBtn() { engine::SystemServices::OpenURL(NFTConfig::Instance()->twitter); }
