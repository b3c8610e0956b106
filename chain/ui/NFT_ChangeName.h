#pragma once
// Changes the account's user name ("user:modifyName"): one request at a
// time; a refusal shows the back end's message on the screen, a success
// stores the name in the login state and closes the screen.

#include <string>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_ChangeName : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_ChangeName, engine::Behaviour)
 public:
  void Awake() override;
  // Activates the screen with the current name in the input.
  void Show() override;
  void Hide() override;
  void Close() override;

  void OnConfirmBtn();

  bool locked() const { return _lock; }
  // The name without spaces at its ends; empty when nothing else is left.
  static std::string CleanName(const std::string& typed);

 private:
  engine::Ref<engine::Button> CloseBtn, ConfirmBtn;
  engine::Ref<engine::InputField> NameInput;
  engine::Ref<engine::Text> TipText;
  bool _lock = false;
};
