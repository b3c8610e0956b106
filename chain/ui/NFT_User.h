#pragma once
// The account screen, opened from the hub's avatar: user name, e-mail (or a
// request to bind one), avatar choice, name change and logout.

#include <string>

#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_User : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_User, engine::Behaviour)
 public:
  void Awake() override;
  // Activates the screen, shows the name and loads the avatar.
  void Show() override;
  void Hide() override;
  void Close() override;
  void Update() override;

  // True when an e-mail is bound; otherwise the e-mail request opens.
  bool CheckClik();
  void OnEmailBtn();
  // Opens the name change screen once an e-mail is bound.
  void OnChangeNameBtn();
  // Asks first: logging out removes the only copy of the recovery words here.
  void OnLogoutBtn();
  void OnHeadIconBtn();
  // The name of the login state on the label again.
  void RefreshName();

  // Forgets the wallet, the login and the save record, then, in the next
  // frame, loads scene "Init" again and restarts the boot.
  static void Logout();

 private:
  engine::Ref<engine::Button> CloseBtn, EmailBtn, UserNameBtn, LogoutBtn, ChangeNameBtn, HeadIconBtn;
  engine::Ref<engine::Text> UserNameText, EmailText;
  engine::Ref<engine::Image> HeadIcon;
  std::string shownEmail_;
  bool emailShown_ = false;
};
