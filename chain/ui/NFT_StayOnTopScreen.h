#pragma once
// A notice that stays above every other screen until its one button is
// pressed: Show activates it and moves it last among the screens, every
// frame it moves there again (screens opened later stay below), and the
// button closes (destroys) it. The stop and update notices are this screen
// with their own button.

#include <string_view>

#include "engine/object/Behaviour.h"
#include "ui/UIInterface.h"

class NFT_StayOnTopScreen : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_StayOnTopScreen, engine::Behaviour)
 public:
  void Show() override;
  void Hide() override;
  void Close() override;
  void LateUpdate() override;

 protected:
  // Wires the button at this path to Close.
  void WireCloseButton(std::string_view path);
};
