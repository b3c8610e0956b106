#pragma once
// The warning shown before the recovery words or the private key appear:
// only its view button goes on to them.

#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_BackupConfirm : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_BackupConfirm, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_BackupConfirm";
  enum class Next { Backup, ExportKey };

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> ViewBtn;
  TOLVAN_FIELDS(CloseBtn, ViewBtn)

  // Finds or loads the warning and shows it, leading to `next`.
  static NFT_BackupConfirm* ShowFor(Next next);
  // Finds or loads the warning and shows it; its view button runs `onView`
  // (a secret copied straight to the clipboard) instead of opening a screen.
  static NFT_BackupConfirm* ShowThen(std::function<void()> onView);

  void Show() override;
  void Hide() override;
  void Close() override;
  // Shows the screen it leads to and closes the warning.
  void OnViewBtn();

  Next next() const { return _next; }

  void Awake() override;

 private:
  Next _next = Next::Backup;
  std::function<void()> _then;
};
