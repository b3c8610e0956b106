/*
 * Lets the player type a new name and sends it to the back end. Confirm trims the input, sets
 * `_lock`, disables the button and shows the loading UI; the reply undoes these three before it
 * looks at the result. A success then updates the login state first, so that an open user screen
 * refreshes from the new name.
 */
#include "chain/ui/NFT_ChangeName.h"

#include "chain/api/NFTApi.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFT_User.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_ChangeName)

void NFT_ChangeName::Awake() {
  CloseBtn = NFT::Screens::WireButton(this, "Panel/CloseBtn", [this] { Close(); });
  ConfirmBtn = NFT::Screens::WireButton(this, "Panel/ConfirmBtn", [this] { OnConfirmBtn(); });
  NameInput = NFT::Screens::Find<InputField>(this, "Panel/NameInput");
  TipText = NFT::Screens::Find<Text>(this, "Panel/TipText");
}

void NFT_ChangeName::Show() {
  gameObject()->SetActive(true);
  auto login = NFTServer::Instance()->LoginData();
  if (NameInput) NameInput->SetText(login ? login->userName : std::string());
  if (TipText) TipText->SetText("");
}

void NFT_ChangeName::Hide() { gameObject()->SetActive(false); }
void NFT_ChangeName::Close() {
  // The reply's callback returns early once this screen is gone, so the loading UI of a pending
  // request has to be taken down here.
  if (_lock) UIRoot::Instance()->HideLoadingUI();
  Destroy(gameObject());
}

std::string NFT_ChangeName::CleanName(const std::string& typed) {
  const char* space = " \t\r\n";
  size_t first = typed.find_first_not_of(space);
  // Blank input ends here, which keeps npos out of the length sum below. For "  Bob " first is 2
  // and last is 4, giving a length of 3.
  if (first == std::string::npos) return {};
  size_t last = typed.find_last_not_of(space);
  return typed.substr(first, last - first + 1);
}

void NFT_ChangeName::OnConfirmBtn() {
  if (_lock || !NameInput) return;
  std::string name = CleanName(NameInput->text());
  if (name.empty()) {
    if (TipText) TipText->SetText("Please type a name");
    return;
  }
  _lock = true;
  if (ConfirmBtn) ConfirmBtn->SetInteractable(false);
  UIRoot::Instance()->ShowLoadingUI();
  Ref<NFT_ChangeName> self(this);
  NFT::API::User::Instance()->User_ModifyName(
      name,
      [self, name](std::shared_ptr<ModifyNameResult> result) {
        NFT_ChangeName* screen = self.get();
        if (!screen) return;
        // Cleared before Close runs below, so Close does not hide the loading UI a second time.
        screen->_lock = false;
        if (screen->ConfirmBtn) screen->ConfirmBtn->SetInteractable(true);
        UIRoot::Instance()->HideLoadingUI();
        if (!result || !result->success) {
          if (screen->TipText)
            screen->TipText->SetText(result && result->msg ? *result->msg : "The name could not be changed");
          return;
        }
        if (auto login = NFTServer::Instance()->LoginData()) login->userName = name;
        if (NFT_User* user = UIRoot::Instance()->FindUI<NFT_User>()) user->RefreshName();
        screen->Close();
      },
      this);
}
