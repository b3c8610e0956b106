/*
 * Shows a warning whose view button either runs a stored callback or opens the screen chosen by
 * _next; the callback wins when both are set.
 */
#include "chain/ui/NFT_BackupConfirm.h"

#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_Backup.h"
#include "chain/ui/NFT_ExportPrivateKey.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_BackupConfirm)

NFT_BackupConfirm* NFT_BackupConfirm::ShowFor(Next next) {
  NFT_BackupConfirm* warning = nft_ui::FindOrLoad<NFT_BackupConfirm>(kPath);
  if (!warning) return nullptr;
  warning->_next = next;
  // FindOrLoad may return a warning already open from ShowThen; its leftover callback would
  // otherwise run instead of opening the screen for `next`.
  warning->_then = nullptr;
  warning->Show();
  return warning;
}

NFT_BackupConfirm* NFT_BackupConfirm::ShowThen(std::function<void()> onView) {
  NFT_BackupConfirm* warning = nft_ui::FindOrLoad<NFT_BackupConfirm>(kPath);
  if (!warning) return nullptr;
  warning->_then = std::move(onView);
  warning->Show();
  return warning;
}

void NFT_BackupConfirm::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(ViewBtn, [this] { OnViewBtn(); });
}

void NFT_BackupConfirm::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
}
void NFT_BackupConfirm::Hide() { gameObject()->SetActive(false); }
void NFT_BackupConfirm::Close() { engine::Destroy(gameObject()); }

void NFT_BackupConfirm::OnViewBtn() {
  if (_then) {
    // Moved to a local so the callback does not depend on this object, which Close destroys before
    // it runs.
    std::function<void()> then = std::move(_then);
    _then = nullptr;
    Close();
    then();
    return;
  }
  if (_next == Next::ExportKey) {
    nft_ui::ShowScreen<NFT_ExportPrivateKey>(NFT_ExportPrivateKey::kPath);
  } else {
    nft_ui::ShowScreen<NFT_Backup>(NFT_Backup::kPath);
  }
  Close();
}
