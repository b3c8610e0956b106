#pragma once
// The guide list: one link button per entry of the guide-flow table, with
// the entry's icon. Showing the screen again while it is open adds another
// set of buttons.

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_GuideFlow : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_GuideFlow, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_GuideFlow";

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::GameObject> ButtonsRoot;
  engine::Ref<engine::Button> ButtonTemplate;  // inactive; its image (or its child "Icon") takes the icon
  std::vector<engine::Ref<engine::Button>> Buttons;
  TOLVAN_FIELDS(CloseBtn, ButtonsRoot, ButtonTemplate, Buttons)

  // Activates the screen and adds one button per guide entry, in order.
  void Show() override;
  void Hide() override;
  void Close() override;

  void Awake() override;
};
