#pragma once
// The welcome gift after a registration: the creature the new player starts
// with, on a card. Claim offers the daily sign-in and closes the gift.

#include "chain/ui/NFT_TolvansCard.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_Gift : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Gift, engine::Behaviour)
 public:
  void Awake() override;
  // Activates the screen and fills the card with the creature in use.
  void Show() override;
  void Hide() override;
  void Close() override;
  void LateUpdate() override;

  // Once: the sign-in offer, then the gift closes whatever it answered.
  void OnCLAIMBtn();

  NFT_TolvansCard* card() const { return Tolvans.get(); }

 private:
  engine::Ref<engine::Button> CLAIMBtn;
  engine::Ref<NFT_TolvansCard> Tolvans;
  bool _closing = false;
};
