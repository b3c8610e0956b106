#pragma once
// The notice shown when this build is older than the back end allows: it stays on
// top of every screen until `UpdateBtn` is pressed, which closes it.

#include "chain/ui/NFT_StayOnTopScreen.h"

class NFT_ForceUpdate : public NFT_StayOnTopScreen {
  TOLVAN_COMPONENT(NFT_ForceUpdate, NFT_StayOnTopScreen)
 public:
  void Awake() override;
};
