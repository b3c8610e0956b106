#pragma once
// Asks the player to bind an e-mail before an action that needs one; its
// button opens the bind screen.

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_EmailTips : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_EmailTips, engine::Behaviour)
 public:
  static constexpr int kTip = 1002;

  void Awake() override;
  // Activates the screen with the text of tip 1002.
  void Show() override;
  void Hide() override;
  void Close() override;
  void OnLoginBtn();

 private:
  engine::Ref<engine::Button> CloseBtn, LoginBtn;
  engine::Ref<engine::Text> TitelText;
};
