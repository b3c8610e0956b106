#pragma once
// Asked before a logout: logging out removes the only copy of the recovery
// words on this device, so the screen warns and offers the backup first.
// Confirm logs out; cancel closes.

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_LogoutConfirm : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_LogoutConfirm, engine::Behaviour)
 public:
  void Awake() override;
  void Show() override;
  void Hide() override;
  void Close() override;

  void OnBackupBtn();
  // Once: closes and logs out.
  void OnConfirmBtn();

 private:
  engine::Ref<engine::Button> BackupBtn, ConfirmBtn, CancelBtn;
  bool _done = false;
};
