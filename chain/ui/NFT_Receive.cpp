/*
 * Shows the wallet address and copies it on request. Both the label and the copy button ask
 * NFT_Blance for the address at that moment, so none is stored here.
 */
#include "chain/ui/NFT_Receive.h"

#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_Blance.h"
#include "chain/ui/NFT_CopyTips.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

TOLVAN_REGISTER_COMPONENT(NFT_Receive)

void NFT_Receive::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(CopyAddressBtn, [this] { OnCopyAddressBtn(); });
}

void NFT_Receive::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  nft_ui::SetLabel(AddressText, NFT_Blance::WalletAddress());
}
void NFT_Receive::Hide() { gameObject()->SetActive(false); }
void NFT_Receive::Close() { engine::Destroy(gameObject()); }

void NFT_Receive::OnCopyAddressBtn() {
  const std::string address = NFT_Blance::WalletAddress();
  // With no address the clipboard keeps its content and no "copied" tip appears.
  if (address.empty()) return;
  engine::SystemServices::SetClipboardText(address);
  // The tap's feedback: the same "copied" tip as everywhere else.
  NFT_CopyTips::ShowAt(CopyAddressBtn.get());
}
