#pragma once
// Binds an e-mail address to the account with a verification code sent to
// it; after a code, the send button gives way to a count-down until another
// may be asked for. `Complete` runs after the screen closes.

#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_BindEmail : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_BindEmail, engine::Behaviour)
 public:
  static constexpr const char* kRefusedText = "Email or verification code does not exist";

  std::function<void()> Complete;

  void Awake() override;
  void Show() override;
  void Hide() override;
  // Destroys the screen, then runs Complete.
  void Close() override;
  void Update() override;

  // Asks for a code for the typed address (one with an at sign), unless the
  // count-down runs or a request is out.
  void OnSendCodeBtn();
  // Binds with the typed address and code, one request at a time.
  void OnBindBtn();

  float left() const { return _left; }
  bool binding() const { return _binding; }

 private:
  static bool LooksLikeEmail(const std::string& text);

  engine::Ref<engine::Button> CloseBtn, BindBtn, SendCodeBtn;
  engine::Ref<engine::InputField> EmailInput, CodeInput;
  engine::Ref<engine::Text> TimingText, TitelText;
  bool _binding = false;
  bool sending_ = false;
  float _left = 0;
  int shownSeconds_ = -1;
};
