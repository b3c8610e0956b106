/*
 * Runs the hub panel: Show resets the visible parts and starts separate requests for the balance,
 * the avatar and the creature in use, and each reply fills in its own part. The replies hold a
 * reference to the hub and check it before touching anything, since the hub may be gone by then.
 * Update follows the in-game money by comparing it each frame. `_instance` lets code outside the
 * hub reach it, such as the stamina refresh hook that Awake installs.
 */
#include "chain/ui/NFT_Main.h"

#include <cstdio>
#include <cstdlib>

#include "chain/api/NFTApi.h"
#include "chain/api/NFTConfig.h"
#include "chain/api/NFTLog.h"
#include "chain/api/NFTUtility.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BuyStamina.h"
#include "chain/ui/NFT_GuideFlow.h"
#include "chain/ui/NFT_SignIn.h"
#include "chain/ui/NFT_TolvansItem.h"
#include "chain/ui/NFT_User.h"
#include "core/User.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_Main)

NFT_Main* NFT_Main::Instance() { return _instance.get(); }

void NFT_Main::Awake() {
  _instance = this;
  // A creature put in use from the collection changes the stamina button.
  if (!NFT_TolvansItem::RefreshHubEnergy())
    NFT_TolvansItem::RefreshHubEnergy() = [] {
      // The hook asks for the current hub at each call instead of capturing `this`. It is
      // installed once, and so it also serves a hub created later.
      if (NFT_Main* hub = NFT_Main::Instance()) hub->RefreshEnergyBtn();
    };
  using NFT::Screens::Find;
  using NFT::Screens::WireButton;
  BlanceText = Find<Text>(this, "Top/CoinBtn/BlanceText");
  GoldText = Find<Text>(this, "Top/Gold/GoldText");
  HeadIcon = Find<Image>(this, "Top/HeadBtn/HeadIcon");
  HeadBtn = WireButton(this, "Top/HeadBtn", [this] { OnHeadBtn(); });
  CoinBtn = WireButton(this, "Top/CoinBtn", [this] { OnCoinBtn(); });
  CommunityBtn = WireButton(this, "Side/CommunityBtn", [this] { OnCommunityBtn(); });
  GuideFlowBtn = WireButton(this, "Side/GuideFlowBtn", [this] { OnGuideFlowBtn(); });
  EnergyBtn = WireButton(this, "Side/EnergyBtn", [this] { OnEnergyBtn(); });
  SignInBtn = WireButton(this, "Side/SignInBtn", [this] { OnSignInBtn(); });
}

void NFT_Main::OnDestroy() {
  // A newer hub may already have taken the place in its Awake; the comparison keeps the old hub's
  // destruction from clearing it.
  if (_instance.get() == this || !_instance) _instance = nullptr;
}

std::string NFT_Main::DollarText(const std::string& balance) {
  // "25000" becomes 2.5 and is shown as "2.500". Text that does not start with a number is read as
  // 0 and gives "0.000".
  float value = std::strtof(balance.c_str(), nullptr) / 10000.0f;
  char text[48];
  // The buffer fits the largest finite float: about 3.4e38 / 10000 has 35 digits before the point,
  // and the point with three decimals makes 39 characters.
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  return text;
}

void NFT_Main::Show() {
  gameObject()->SetActive(true);
  // The picture stays hidden until a new one has loaded, so a failure at any step of LoadAvatar
  // shows no avatar rather than an old one.
  if (HeadIcon) HeadIcon->gameObject()->SetActive(false);
  if (BlanceText) BlanceText->SetText("0");
  Ref<NFT_Main> self(this);
  NFT::API::Withdraw::Instance()->Withdraw_AssetsBalance(
      [self](std::shared_ptr<WithdrawAssetsBalanceResult> result) {
        NFT_Main* hub = self.get();
        if (!hub || !result || !result->success || !result->data) return;
        for (const auto& asset : *result->data) {
          // Only the first QVT entry counts. When there is none, or the request fails, the "0" set
          // above remains.
          if (asset.assetsType != "QVT") continue;
          if (hub->BlanceText) hub->BlanceText->SetText(DollarText(asset.balance));
          break;
        }
      },
      this);
  LoadAvatar();
  RefreshEnergyBtn();
}

void NFT_Main::LoadAvatar() {
  Ref<NFT_Main> self(this);
  NFT::API::Config::Instance()->Config_SysResources(
      [self](std::shared_ptr<ConfigSysResourcesResult> resources) {
        // Each level of the reply is optional and is tested before the next one is read. The base
        // address is needed first, because the profile holds only the last part of the picture's
        // path.
        if (!self || !resources || !resources->success || !resources->data || !resources->data->images ||
            !resources->data->images->tolvan)
          return;
        std::string base = *resources->data->images->tolvan;
        NFT::API::User::Instance()->User_Profile([self, base](std::shared_ptr<UserProfileResult> profile) {
          NFT_Main* hub = self.get();
          if (!hub || !profile || !profile->success || !profile->data || !profile->data->avatar) return;
          hub->StartCoroutine(NFT::Utility::loadProfile(base + "/" + *profile->data->avatar, [self](NFT::Picture p) {
            NFT_Main* hub = self.get();
            if (!hub || !p || !hub->HeadIcon) return;
            hub->HeadIcon->sprite = std::move(p);
            hub->HeadIcon->gameObject()->SetActive(true);
          }));
        });
      },
      this);
}

void NFT_Main::RefreshEnergyBtn() {
  // Hidden before asking, so the button comes back only if both requests succeed and the creature
  // is found in the list.
  if (EnergyBtn) EnergyBtn->gameObject()->SetActive(false);
  Ref<NFT_Main> self(this);
  NFT::API::Game::Instance()->Game_GetUsingTolvan(
      [self](std::shared_ptr<GameGetUsingTolvanResult> inUse) {
        NFT_Main* hub = self.get();
        if (!hub) return;
        std::string id = inUse && inUse->data ? *inUse->data : std::string();
        NFT::API::NFTS::Instance()->NFTS_MyTolvans(
            [self, id](std::shared_ptr<NFTSMyTolvansResult> list) {
              NFT_Main* hub = self.get();
              if (!hub || !list || !list->success || !list->data) return;
              for (const NFTSData& creature : *list->data) {
                if (creature.ID() != id) continue;
                // Type 0 keeps the button hidden; any other type shows it.
                if (hub->EnergyBtn) hub->EnergyBtn->gameObject()->SetActive(creature.type != 0);
                break;
              }
            },
            hub);
      },
      this);
}

void NFT_Main::Hide() { gameObject()->SetActive(false); }
void NFT_Main::Close() { Destroy(gameObject()); }

void NFT_Main::ShowIfLoggedIn() {
  if (NFTServer::Instance()->LoginData()) Show();
  else Hide();
}

void NFT_Main::Update() {
  _tipsTiming += Time::deltaTime();
  int money = User::Instance()->Data().money;
  // `shownMoney_` starts at -1, so a balance of 0 is also written the first time. Without a label
  // the stored value is left alone.
  if (money == shownMoney_ || !GoldText) return;
  shownMoney_ = money;
  GoldText->SetText(std::to_string(money));
}

void NFT_Main::OnHeadBtn() {
  nft_ui::ShowScreen<NFT_User>("UI/NFT_User");
  NFTLog::Instance()->Log(NFT::Logs::Main_HeadIcon_click);
}

void NFT_Main::OnCoinBtn() { NFT::Screens::ShowByName("NFT_Blance"); }
void NFT_Main::OnCommunityBtn() { SystemServices::OpenURL(NFTConfig::Instance()->discord); }
void NFT_Main::OnGuideFlowBtn() { nft_ui::ShowScreen<NFT_GuideFlow>(NFT_GuideFlow::kPath); }
void NFT_Main::OnEnergyBtn() { nft_ui::ShowScreen<NFT_BuyStamina>(NFT_BuyStamina::kPath); }
void NFT_Main::OnSignInBtn() { nft_ui::ShowScreen<NFT_SignIn>("UI/NFT_SignIn"); }
