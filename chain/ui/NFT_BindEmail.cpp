/*
 * Sends a verification code to the typed address and then binds that address with the code. Each
 * request has its own flag, which blocks a second one until the reply arrives, and replies hold a
 * Ref so that they do nothing once the screen is destroyed. Update runs the count-down that a
 * successful send starts. A successful bind stores the address in the login data, shows the
 * balance screen again and closes this one.
 */
#include "chain/ui/NFT_BindEmail.h"

#include <cmath>

#include "chain/api/NFTApi.h"
#include "chain/api/NFTLog.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_BindEmail)

void NFT_BindEmail::Awake() {
  using NFT::Screens::Find;
  using NFT::Screens::WireButton;
  CloseBtn = WireButton(this, "Panel/CloseBtn", [this] { Close(); });
  BindBtn = WireButton(this, "Panel/BindBtn", [this] { OnBindBtn(); });
  SendCodeBtn = WireButton(this, "Panel/Code/SendCodeBtn", [this] { OnSendCodeBtn(); });
  EmailInput = Find<InputField>(this, "Panel/EmailInput");
  CodeInput = Find<InputField>(this, "Panel/Code/CodeInput");
  TimingText = Find<Text>(this, "Panel/Code/TimingText");
  TitelText = Find<Text>(this, "Panel/TitelText");
}

void NFT_BindEmail::Show() {
  gameObject()->SetActive(true);
  NFTLog::Instance()->LogEnterBindEmail();
}

void NFT_BindEmail::Hide() { gameObject()->SetActive(false); }

void NFT_BindEmail::Close() {
  // Copied first, so that running it does not read a member of the destroyed screen.
  std::function<void()> done = Complete;
  // A bind reply that finds the screen gone returns before hiding the loading display, so closing
  // during a bind has to hide it here.
  if (_binding) UIRoot::Instance()->HideLoadingUI();
  Destroy(gameObject());
  if (done) done();
}

void NFT_BindEmail::Update() {
  // Taken before the time is subtracted, so the frame that reaches zero still shows the count and
  // the next one brings the send button back.
  bool counting = _left > 0;
  if (counting) {
    _left -= Time::deltaTime();
    int seconds = static_cast<int>(std::trunc(_left));
    // The label is rewritten only when the whole second changes: 59.9 and 59.1 both show 59.
    if (seconds != shownSeconds_ && TimingText) {
      shownSeconds_ = seconds;
      TimingText->SetText(std::to_string(seconds));
    }
  }
  if (TimingText && TimingText->gameObject()->activeSelf() != counting) TimingText->gameObject()->SetActive(counting);
  if (SendCodeBtn && SendCodeBtn->gameObject()->activeSelf() == counting) SendCodeBtn->gameObject()->SetActive(!counting);
}

bool NFT_BindEmail::LooksLikeEmail(const std::string& text) {
  return !text.empty() && text.find('@') != std::string::npos;
}

void NFT_BindEmail::OnSendCodeBtn() {
  if (!EmailInput || !LooksLikeEmail(EmailInput->text()) || _left > 0 || sending_) return;
  sending_ = true;
  if (SendCodeBtn) SendCodeBtn->SetInteractable(false);
  Ref<NFT_BindEmail> self(this);
  NFT::API::User::Instance()->User_SendVerifyCode(
      EmailInput->text(), "BindEmail", [self](std::shared_ptr<SendVerifyCodeResult> result) {
        NFT_BindEmail* screen = self.get();
        if (!screen) return;
        // Released before the result is looked at, so a failed request can be tried again.
        screen->sending_ = false;
        if (screen->SendCodeBtn) screen->SendCodeBtn->SetInteractable(true);
        if (result && result->success && result->data && result->data->status == "true") {
          screen->_left = static_cast<float>(result->data->cooldown);
          // No running count gives -1 at its start, so the first number is written even if it
          // equals the last one shown.
          screen->shownSeconds_ = -1;
        }
      });
}

void NFT_BindEmail::OnBindBtn() {
  if (_binding || !EmailInput || !CodeInput) return;
  const std::string email = EmailInput->text();
  if (!LooksLikeEmail(email) || CodeInput->text().empty()) return;
  _binding = true;
  if (BindBtn) BindBtn->SetInteractable(false);
  UIRoot::Instance()->ShowLoadingUI();
  Ref<NFT_BindEmail> self(this);
  NFT::API::User::Instance()->User_BindEmail(
      email, CodeInput->text(),
      [self, email](std::shared_ptr<BindEmailResult> result) {
        NFT_BindEmail* screen = self.get();
        if (!screen) return;
        screen->_binding = false;
        if (screen->BindBtn) screen->BindBtn->SetInteractable(true);
        UIRoot::Instance()->HideLoadingUI();
        if (!result) return;
        if (!result->success) {
          NFT_QuestionMarkTips::ShowTips("", kRefusedText, true);
          return;
        }
        if (auto login = NFTServer::Instance()->LoginData()) login->email = email;
        if (UIInterface* balance = NFT::Screens::FindByName("NFT_Blance")) balance->Show();
        // The binding flag is already false here, so Close does not hide the loading display a
        // second time.
        screen->Close();
      },
      this);
}
