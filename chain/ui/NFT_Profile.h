#pragma once
// Avatar choice: one button per avatar of the back end's list, each with its
// picture; a tap sets that avatar and the hub and account screens reload
// theirs. The screen stays open until closed.

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIInterface.h"

class NFT_Profile : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Profile, engine::Behaviour)
 public:
  void Awake() override;
  // Activates the screen and builds the avatar buttons anew.
  void Show() override;
  void Hide() override;
  void Close() override;

  void OnCONFIRMBtn() { Close(); }
  void OnCLAIMBtn() { Close(); }

  engine::RectTransform* buttonsRoot() const { return ButtonsRoot.get(); }

 private:
  void AddButton(const std::string& base, const std::string& avatar);
  void OnAvatar(const std::string& avatar);

  engine::Ref<engine::Button> CloseBtn, CONFIRMBtn;
  engine::Ref<engine::RectTransform> ButtonsRoot;
  engine::Ref<engine::Button> ButtonTemplate;
  std::vector<engine::Ref<engine::Button>> Buttons;
};
