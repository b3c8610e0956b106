#pragma once
// Onboarding, first screen: register a new wallet or import one by its
// recovery words. `Complete` is the start-up gate's callback, handed on to
// whichever screen comes next.

#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_WalletCreate : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_WalletCreate, engine::Behaviour)
 public:
  std::function<void(bool)> Complete;

  void Awake() override;
  void Show() override;
  void Hide() override;
  void Close() override;

  // Sends one "wallet:register" at a time; on success the register screen
  // follows, on failure the gate ends with false. The screen closes either way.
  void OnRegisterBtn();
  // Opens the import screen, unless a registration is out (its late answer
  // would open the register screen over the import screen).
  void OnLoginBtn();

  bool locked() const { return _lock; }

 private:
  void SetLock(bool lock);

  engine::Ref<engine::Button> RegisterBtn;
  engine::Ref<engine::Button> LoginBtn;
  bool _lock = false;
};
