#pragma once
// Onboarding: the newly registered wallet's address and recovery words, for
// the player to copy or write down, then the first login. `Complete` is the
// start-up gate's callback.

#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_WalletRegister : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_WalletRegister, engine::Behaviour)
 public:
  std::function<void(bool)> Complete;

  void Awake() override;
  // Activates the screen and shows the stored wallet's address and words.
  void Show() override;
  void Hide() override;
  void Close() override;

  // One "wallet:login" with the stored words at a time; the answer closes
  // the screen and ends the gate, and after a login the gift screen opens.
  void OnCompleteBtn();
  // The shown text on the clipboard, and the copy tip at the button.
  void OnAdressCopyBtn();
  void OnSecretCopyBtn();
  // To the import screen, unless the login is out.
  void OnLoginBtn();

  bool locked() const { return _lock; }

 private:
  void SetLock(bool lock);
  void Copy(const engine::Text* text, const char* event, const engine::Button* at);

  engine::Ref<engine::Button> CompleteBtn;
  engine::Ref<engine::Button> AdressCopyBtn;
  engine::Ref<engine::Button> SecretCopyBtn;
  engine::Ref<engine::Button> LoginBtn;
  engine::Ref<engine::Text> AdressText;
  engine::Ref<engine::Text> SecretText;
  bool _lock = false;
};
