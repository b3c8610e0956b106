#pragma once
// The daily sign-in screen. Until the screen exists, TryShow never shows it.

#include <functional>

#include "engine/object/Behaviour.h"
#include "ui/UIInterface.h"

class NFT_SignIn : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_SignIn, engine::Behaviour)
 public:
  // Shows the screen when a claim is due, then calls back with whether it did.
  static void TryShow(std::function<void(bool)> callback);

  void Show() override;
  void Hide() override;
  void Close() override;
};
