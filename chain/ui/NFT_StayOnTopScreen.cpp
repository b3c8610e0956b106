/*
 * Show puts the notice last at once, so it is on top from the moment it opens, and LateUpdate
 * repeats the same move, which takes back the place from screens added since.
 */
#include "chain/ui/NFT_StayOnTopScreen.h"

#include "chain/ui/ChainScreens.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_StayOnTopScreen)

void NFT_StayOnTopScreen::Show() {
  gameObject()->SetActive(true);
  NFT::Screens::KeepLast(transform());
}

void NFT_StayOnTopScreen::Hide() { gameObject()->SetActive(false); }

void NFT_StayOnTopScreen::Close() { Destroy(gameObject()); }

void NFT_StayOnTopScreen::LateUpdate() { NFT::Screens::KeepLast(transform()); }

void NFT_StayOnTopScreen::WireCloseButton(std::string_view path) {
  NFT::Screens::WireButton(this, path, [this] { Close(); });
}
