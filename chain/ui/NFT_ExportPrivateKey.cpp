/*
 * Asks the wallet API for the key at each Show and puts the reply in the label. The label is the
 * only place this class holds the key, and the copy button reads it back from there.
 */
#include "chain/ui/NFT_ExportPrivateKey.h"

#include "chain/api/WalletApi.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_CopyTips.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

TOLVAN_REGISTER_COMPONENT(NFT_ExportPrivateKey)

void NFT_ExportPrivateKey::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(CopyBtn, [this] { OnCopyBtn(); });
}

void NFT_ExportPrivateKey::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  // Removes the key of an earlier showing, so it is not visible while the new request runs.
  nft_ui::SetLabel(KeyText, "");
  // The copy button shows that there is nothing to copy until the key is here.
  if (engine::Button* b = CopyBtn.get()) b->SetInteractable(false);
  engine::Ref<NFT_ExportPrivateKey> self(this);
  NFT::API::Wallet::Instance()->Wallet_ExportKey(
      [self](std::shared_ptr<WalletExportKeyResult> r) {
        NFT_ExportPrivateKey* screen = self.get();
        // A failed or empty reply changes nothing: the label stays blank and the copy button stays
        // disabled as Show left them.
        if (!screen || !r || !r->success || !r->data) return;
        nft_ui::SetLabel(screen->KeyText, *r->data);
        if (engine::Button* b = screen->CopyBtn.get()) b->SetInteractable(!r->data->empty());
      },
      this);
}
void NFT_ExportPrivateKey::Hide() { gameObject()->SetActive(false); }
void NFT_ExportPrivateKey::Close() { engine::Destroy(gameObject()); }

void NFT_ExportPrivateKey::OnCopyBtn() {
  std::string key = nft_ui::Label(KeyText);
  if (key.empty()) return;
  engine::SystemServices::SetClipboardText(key);
  NFT_CopyTips::ShowAt(CopyBtn.get());
}
