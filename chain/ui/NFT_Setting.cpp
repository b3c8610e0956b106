/*
 * A menu of two wallet actions, neither carried out here: each button opens NFT_BackupConfirm with
 * a value telling it which step comes next.
 */
#include "chain/ui/NFT_Setting.h"

#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BackupConfirm.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_Setting)

void NFT_Setting::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(BackupBtn, [this] { OnBackupBtn(); });
  nft_ui::OnClick(ExportBtn, [this] { OnExportBtn(); });
}

void NFT_Setting::Show() {
  gameObject()->SetActive(true);
  // Being last among its siblings puts the menu on top of screens opened earlier.
  transform()->SetAsLastSibling();
}
void NFT_Setting::Hide() { gameObject()->SetActive(false); }
void NFT_Setting::Close() { engine::Destroy(gameObject()); }

void NFT_Setting::OnBackupBtn() { NFT_BackupConfirm::ShowFor(NFT_BackupConfirm::Next::Backup); }
void NFT_Setting::OnExportBtn() { NFT_BackupConfirm::ShowFor(NFT_BackupConfirm::Next::ExportKey); }
