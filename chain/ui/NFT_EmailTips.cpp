/*
 * Shows a text from the tips table and leads on to the e-mail binding screen. The text is looked
 * up at each Show, and the login button replaces this screen with the next one.
 */
#include "chain/ui/NFT_EmailTips.h"

#include "chain/api/NFTTips.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BindEmail.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_EmailTips)

void NFT_EmailTips::Awake() {
  CloseBtn = NFT::Screens::WireButton(this, "Panel/CloseBtn", [this] { Close(); });
  LoginBtn = NFT::Screens::WireButton(this, "Panel/LoginBtn", [this] { OnLoginBtn(); });
  TitelText = NFT::Screens::Find<Text>(this, "Panel/TitelText");
}

void NFT_EmailTips::Show() {
  gameObject()->SetActive(true);
  const Tips* tip = NFTTips::Instance()->Find(kTip);
  // A tip that is not in the table gives an empty title instead of leaving the template's text.
  if (TitelText) TitelText->SetText(tip ? tip->context : std::string());
}

void NFT_EmailTips::Hide() { gameObject()->SetActive(false); }
void NFT_EmailTips::Close() { Destroy(gameObject()); }

void NFT_EmailTips::OnLoginBtn() {
  nft_ui::ShowScreen<NFT_BindEmail>("UI/NFT_BindEmail");
  Close();
}
