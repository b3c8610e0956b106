#pragma once
// The chain hub: a panel of the main screen with the player's avatar, the
// dollar value of the QVT balance, the in-game money and a button to every
// chain screen. The main screen shows it while the player is logged in
// (ShowIfLoggedIn) and hides it during play; every Show reloads it.

#include <string>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_Main : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Main, engine::Behaviour)
 public:
  static constexpr const char* kTemplate = "UI/NFT_Main";

  // The hub created last, or null.
  static NFT_Main* Instance();

  void Awake() override;
  void OnDestroy() override;
  // Activates the hub and asks again for the balance, the avatar and the
  // creature in use.
  void Show() override;
  void Hide() override;
  void Close() override;
  // Show while a login is held, Hide otherwise.
  void ShowIfLoggedIn();
  void Update() override;

  // The stamina button shows only while the creature in use is not a free one.
  void RefreshEnergyBtn();

  void OnHeadBtn();
  void OnCoinBtn();
  void OnCommunityBtn();
  void OnGuideFlowBtn();
  void OnEnergyBtn();
  void OnSignInBtn();

  // "0.000" text of a QVT balance in dollars (balance / 10000).
  static std::string DollarText(const std::string& balance);

 private:
  void LoadAvatar();

  engine::Ref<engine::Text> BlanceText;
  engine::Ref<engine::Text> GoldText;
  engine::Ref<engine::Image> HeadIcon;
  engine::Ref<engine::Button> HeadBtn, CoinBtn, CommunityBtn, GuideFlowBtn, EnergyBtn, SignInBtn;
  float _tipsTiming = 0;
  int shownMoney_ = -1;
  static inline engine::Ref<NFT_Main> _instance;
};
