#pragma once
// The wallet settings menu: back up the recovery words or export the
// private key. Both go through the warning screen first; the menu stays open
// below.

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_Setting : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Setting, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Setting";

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> BackupBtn;
  engine::Ref<engine::Button> ExportBtn;
  TOLVAN_FIELDS(CloseBtn, BackupBtn, ExportBtn)

  void Show() override;
  void Hide() override;
  void Close() override;
  void OnBackupBtn();
  void OnExportBtn();

  void Awake() override;
};
