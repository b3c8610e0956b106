/*
 * Shows the account of the current login and opens the screens that change it. The name is written
 * on request through RefreshName, whereas Update compares the e-mail with the login state each
 * frame, so a newly bound address appears without a call from elsewhere. The avatar arrives
 * through a chain of two requests and a picture download started by Show. Logout clears the stored
 * state at once but leaves the scene change to a coroutine.
 */
#include "chain/ui/NFT_User.h"

#include "chain/api/NFTApi.h"
#include "chain/api/NFTTips.h"
#include "chain/api/NFTUtility.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BindEmail.h"
#include "chain/ui/NFT_ChangeName.h"
#include "chain/ui/NFT_EmailTips.h"
#include "chain/ui/NFT_LogoutConfirm.h"
#include "chain/ui/NFT_Profile.h"
#include "core/User.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/SceneManager.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_User)

namespace {

constexpr int kEmailPlaceholderTip = 1004;
const Color kBindBlue{0.16f, 0.45f, 0.95f, 1};
const Color kAddressBlack{0.12f, 0.12f, 0.14f, 1};

// An id without a tip gives empty text, so the caller needs no null check.
std::string TipContext(int id) {
  const Tips* tip = NFTTips::Instance()->Find(id);
  return tip ? tip->context : std::string();
}

Routine ReloadAndRestart() {
  // A frame later: the button that asked for the logout has finished its click.
  co_await NextFrame();
  SceneManager::LoadScene("Init");
  NFTServer::RestartBoot();
}

}  // namespace

void NFT_User::Awake() {
  using NFT::Screens::Find;
  using NFT::Screens::WireButton;
  CloseBtn = WireButton(this, "Panel/CloseBtn", [this] { Close(); });
  EmailBtn = WireButton(this, "Panel/Email/EmailBtn", [this] { OnEmailBtn(); });
  UserNameBtn = Find<Button>(this, "Panel/Name/UserNameBtn");
  LogoutBtn = WireButton(this, "Panel/LogoutBtn", [this] { OnLogoutBtn(); });
  ChangeNameBtn = WireButton(this, "Panel/Name/ChangeNameBtn", [this] { OnChangeNameBtn(); });
  HeadIconBtn = WireButton(this, "Panel/HeadIconBtn", [this] { OnHeadIconBtn(); });
  UserNameText = Find<Text>(this, "Panel/Name/UserNameBtn/UserNameText");
  EmailText = Find<Text>(this, "Panel/Email/EmailBtn/EmailText");
  HeadIcon = Find<Image>(this, "Panel/HeadIconBtn/HeadIcon");
}

void NFT_User::Show() {
  // The name is read from the login state at once; the avatar follows later.
  gameObject()->SetActive(true);
  RefreshName();
  // The icon stays hidden until a picture has loaded, so a failure at any step below leaves it
  // hidden rather than showing an old sprite.
  if (HeadIcon) HeadIcon->gameObject()->SetActive(false);
  Ref<NFT_User> self(this);
  NFT::API::Config::Instance()->Config_SysResources([self](std::shared_ptr<ConfigSysResourcesResult> resources) {
    if (!self || !resources || !resources->success || !resources->data || !resources->data->images ||
        !resources->data->images->tolvan)
      return;
    std::string base = *resources->data->images->tolvan;
    // The profile gives only the avatar's path below the base address, which is why the resource
    // answer has to come first.
    NFT::API::User::Instance()->User_Profile([self, base](std::shared_ptr<UserProfileResult> profile) {
      // Each callback looks the screen up again through the Ref, because it may have been closed
      // while the answer was out.
      NFT_User* screen = self.get();
      if (!screen || !profile || !profile->success || !profile->data || !profile->data->avatar) return;
      screen->StartCoroutine(NFT::Utility::loadProfile(base + "/" + *profile->data->avatar, [self](NFT::Picture p) {
        NFT_User* screen = self.get();
        if (!screen || !p || !screen->HeadIcon) return;
        screen->HeadIcon->sprite = std::move(p);
        screen->HeadIcon->gameObject()->SetActive(true);
      }));
    });
  });
}

void NFT_User::Hide() { gameObject()->SetActive(false); }
void NFT_User::Close() { Destroy(gameObject()); }

void NFT_User::RefreshName() {
  auto login = NFTServer::Instance()->LoginData();
  if (UserNameText) UserNameText->SetText(login ? login->userName : std::string());
}

void NFT_User::Update() {
  auto login = NFTServer::Instance()->LoginData();
  if (!login || !EmailText) return;
  // Written only when it changes: the screen does not allocate while it waits.
  if (emailShown_ && shownEmail_ == login->email) return;
  emailShown_ = true;
  shownEmail_ = login->email;
  if (login->email.empty()) {
    EmailText->color = kBindBlue;
    EmailText->SetText(TipContext(kEmailPlaceholderTip));
  } else {
    EmailText->color = kAddressBlack;
    EmailText->SetText(login->email);
  }
}

// Without a login, or with an empty e-mail, the request screen opens and the caller must stop, as
// OnChangeNameBtn does.
bool NFT_User::CheckClik() {
  auto login = NFTServer::Instance()->LoginData();
  if (login && !login->email.empty()) return true;
  nft_ui::ShowScreen<NFT_EmailTips>("UI/NFT_EmailTips");
  return false;
}

void NFT_User::OnEmailBtn() {
  auto login = NFTServer::Instance()->LoginData();
  // A bound e-mail makes the button do nothing; binding is offered only while there is none.
  if (login && !login->email.empty()) return;
  nft_ui::ShowScreen<NFT_BindEmail>("UI/NFT_BindEmail");
}

void NFT_User::OnChangeNameBtn() {
  if (CheckClik()) nft_ui::ShowScreen<NFT_ChangeName>("UI/NFT_ChangeName");
}

void NFT_User::OnHeadIconBtn() { nft_ui::ShowScreen<NFT_Profile>("UI/NFT_Profile"); }

void NFT_User::OnLogoutBtn() { nft_ui::ShowScreen<NFT_LogoutConfirm>("UI/NFT_LogoutConfirm"); }

void NFT_User::Logout() {
  // Both records are cleared before the coroutine starts, so the boot that follows begins without
  // them. The coroutine runs on NFTServer because this static method has no screen of its own to
  // run it.
  NFTServer::Instance()->Clear();
  User::Instance()->Clear();
  NFTServer::Instance()->StartCoroutine(ReloadAndRestart());
}
