#pragma once
// Onboarding: import a wallet by its recovery words. The words are sent
// exactly as typed. `Complete` is the start-up gate's callback.

#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "ui/UIInterface.h"

class NFT_WalletLogin : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_WalletLogin, engine::Behaviour)
 public:
  std::function<void(bool)> Complete;

  void Awake() override;
  void Show() override;
  void Hide() override;
  void Close() override;

  // Nothing for an empty input; otherwise one "wallet:login" with the text
  // as typed, the button locked until its answer. The answer closes the
  // screen and ends the gate with whether the login succeeded.
  void OnImportBtn();
  // Back to a fresh create screen; the gate goes on waiting.
  void OnSkipBtn();

  bool locked() const { return _lock; }

 private:
  void SetLock(bool lock);

  engine::Ref<engine::InputField> WordsInput;
  engine::Ref<engine::Button> ImportBtn;
  engine::Ref<engine::Button> SkipBtn;
  bool _lock = false;
};
