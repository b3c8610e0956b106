#pragma once
// The panel shown after the daily sign-in screen closes: it leads to the
// community screen and stays open below it.

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_BuyTips : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_BuyTips, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_BuyTips";

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> JoinBtn;
  TOLVAN_FIELDS(CloseBtn, JoinBtn)

  // Activates the panel on top of the screens opened before it.
  void Show() override;
  void Hide() override;
  void Close() override;
  void OnJoinBtn();

  void Awake() override;
};
