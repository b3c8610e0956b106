/*
 * Stands between the player and a logout, with a detour to the backup. The backup button leaves
 * this screen open, so the player can come back and still confirm or cancel.
 */
#include "chain/ui/NFT_LogoutConfirm.h"

#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFT_BackupConfirm.h"
#include "chain/ui/NFT_User.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_LogoutConfirm)

void NFT_LogoutConfirm::Awake() {
  BackupBtn = NFT::Screens::WireButton(this, "Panel/BackupBtn", [this] { OnBackupBtn(); });
  ConfirmBtn = NFT::Screens::WireButton(this, "Panel/Buttons/ConfirmBtn", [this] { OnConfirmBtn(); });
  CancelBtn = NFT::Screens::WireButton(this, "Panel/Buttons/CancelBtn", [this] { Close(); });
}

void NFT_LogoutConfirm::Show() {
  gameObject()->SetActive(true);
  NFT::Screens::KeepLast(transform());
}

void NFT_LogoutConfirm::Hide() { gameObject()->SetActive(false); }
void NFT_LogoutConfirm::Close() { Destroy(gameObject()); }

// The words are shown through their own warning, as everywhere else.
void NFT_LogoutConfirm::OnBackupBtn() { NFT_BackupConfirm::ShowFor(NFT_BackupConfirm::Next::Backup); }

void NFT_LogoutConfirm::OnConfirmBtn() {
  if (_done) return;
  // Guards against a second press, which would otherwise log out twice.
  _done = true;
  // Logout is called on the class and not on an object, so it needs nothing from the screen closed
  // here.
  Close();
  NFT_User::Logout();
}
