/*
 * Lets the player pick an avatar from pictures listed by the back end. Awake must have found the
 * button template and its parent before Show can build anything; without either, AddButton does
 * nothing. Show chains two requests, first the avatar names and then the base path of the
 * pictures, and only with both answers does AddButton clone a button for each name. A tap goes to
 * OnAvatar, whose answer no longer needs this screen.
 */
#include "chain/ui/NFT_Profile.h"

#include "chain/api/NFTApi.h"
#include "chain/api/NFTUtility.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFT_Main.h"
#include "chain/ui/NFT_User.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/ui/Image.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_Profile)

void NFT_Profile::Awake() {
  CloseBtn = NFT::Screens::WireButton(this, "Panel/CloseBtn", [this] { Close(); });
  CONFIRMBtn = NFT::Screens::WireButton(this, "Panel/CONFIRMBtn", [this] { OnCONFIRMBtn(); });
  ButtonsRoot = NFT::Screens::Find<RectTransform>(this, "Panel/ButtonsRoot");
  ButtonTemplate = NFT::Screens::Find<Button>(this, "Panel/ButtonTemplate");
  // The template only serves as the source of clones. It sits beside ButtonsRoot, not in it, so
  // clearing the old buttons in Show leaves it alone.
  if (ButtonTemplate) ButtonTemplate->gameObject()->SetActive(false);
}

void NFT_Profile::Show() {
  gameObject()->SetActive(true);
  if (ButtonsRoot) {
    // A copy: destroying takes a child out of the list.
    const std::vector<Transform*> old = ButtonsRoot->children();
    for (Transform* child : old) Destroy(child->gameObject());
  }
  // Answers can come after Close, so the callbacks test this reference instead of using a bare
  // this.
  Ref<NFT_Profile> self(this);
  NFT::API::User::Instance()->User_AvatarList([self](std::shared_ptr<UserAvatarListResult> list) {
    if (!self || !list || !list->success || !list->data) return;
    auto avatars = *list->data;
    NFT::API::Config::Instance()->Config_SysResources(
        [self, avatars](std::shared_ptr<ConfigSysResourcesResult> resources) {
          NFT_Profile* screen = self.get();
          if (!screen || !resources || !resources->success || !resources->data || !resources->data->images ||
              !resources->data->images->tolvan)
            return;
          for (const UserAvatarData& entry : avatars)
            if (entry.avatar) screen->AddButton(*resources->data->images->tolvan, *entry.avatar);
        });
  });
}

void NFT_Profile::AddButton(const std::string& base, const std::string& avatar) {
  if (!ButtonTemplate || !ButtonsRoot) return;
  GameObject* copy = Instantiate(ButtonTemplate->gameObject(), ButtonsRoot.get());
  // The template was switched off in Awake, so each clone is switched on here.
  copy->SetActive(true);
  if (auto* button = copy->GetComponent<Button>())
    button->onClick.AddListener([this, avatar] { OnAvatar(avatar); });
  Transform* iconAt = copy->transform()->Find("Image/Icon");
  // The picture arrives later, when a new Show may already have destroyed the button, hence a
  // reference that is tested again.
  Ref<Image> icon(iconAt ? iconAt->gameObject()->GetComponent<Image>() : nullptr);
  StartCoroutine(NFT::Utility::loadProfile(base + "/" + avatar, [icon](NFT::Picture p) {
    if (Image* img = icon.get(); img && p) img->sprite = std::move(p);
  }));
}

void NFT_Profile::OnAvatar(const std::string& avatar) {
  NFT::API::User::Instance()->User_SetAvatar(avatar, [](std::shared_ptr<UserSetAvatarResult> result) {
    if (!result || !result->success) return;
    Debug::Log("设置头像成功");
    // The hub sits inside the main screen, not under the screen root.
    if (NFT_Main* hub = NFT_Main::Instance()) hub->Show();
    if (NFT_User* user = UIRoot::Instance()->FindUI<NFT_User>()) user->Show();
  });
}

void NFT_Profile::Hide() { gameObject()->SetActive(false); }
void NFT_Profile::Close() { Destroy(gameObject()); }
