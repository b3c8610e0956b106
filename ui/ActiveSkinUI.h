#pragma once
// The special-skin offer after level 2: a watched video unlocks skin 2 and
// selects it; the squad wears it from the next level load.

#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class ActiveSkinUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(ActiveSkinUI, engine::Behaviour)
 public:
  static constexpr int kSkinID = 2;
  engine::Ref<engine::Button> LookBtn;
  engine::Ref<engine::Button> CancelBtn;
  TOLVAN_FIELDS(LookBtn, CancelBtn)

  void Awake() override;
  void Show() override;
  void Hide() override;
  void Close() override {}
  // What a watched video grants (also the path of the video button).
  static void GrantSkin();
};
