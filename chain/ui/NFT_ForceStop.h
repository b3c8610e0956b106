#pragma once
// The notice shown while the service is stopped (status "stop"): it stays on
// top of every screen until `DetailsBtn` is pressed, which closes it.

#include "chain/ui/NFT_StayOnTopScreen.h"

class NFT_ForceStop : public NFT_StayOnTopScreen {
  TOLVAN_COMPONENT(NFT_ForceStop, NFT_StayOnTopScreen)
 public:
  void Awake() override;
};
