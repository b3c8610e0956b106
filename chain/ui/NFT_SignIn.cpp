#include "chain/ui/NFT_SignIn.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_SignIn)

void NFT_SignIn::TryShow(std::function<void(bool)> callback) {
  if (callback) callback(false);
}

void NFT_SignIn::Show() { gameObject()->SetActive(true); }
void NFT_SignIn::Hide() { gameObject()->SetActive(false); }
void NFT_SignIn::Close() { Destroy(gameObject()); }
