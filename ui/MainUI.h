#pragma once
// The main screen: always loaded, re-initialised for every level. Before a
// run it shows the level number, the diamond balance, the looping guide
// finger and the buttons to the settings panel, the skin shop, the museum,
// the challenge screen or (on a challenge level) the way back; a press on
// the start area starts the run, after which it shows the run's progress.
//
// It hosts the result panels (SucceedUI, FailUI, LookVideoUI: children of
// its template), and copies of the settings and lottery panels and the chain
// hub made from "UI/SettingUI", "UI/LotteryUI" and "UI/NFT_Main" when those
// templates exist. Shop, museum and challenge screens are reached by name
// through the screen root.

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class SucceedUI;
class FailUI;
class LookVideoUI;
class NoNetWarningUI;

class MainUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(MainUI, engine::Behaviour)
 public:
  // A second start press within this many seconds of real time is ignored.
  static constexpr float kStartGap = 0.5f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // After every level load.
  void Init(int maxLevel);
  void SetDiamond(int value);
  void SetMoveProgress(float value);
  // The start press: starts the run unless the device is offline.
  void GameStart();

  // The main screen stays up; only the museum switches it off.
  void Show() override {}
  void Hide() override {}
  void Close() override;

  engine::Transform* DiamondPos() const { return m_DiamondPos.get(); }
  SucceedUI* succeedUI() const { return m_succeedUI.get(); }
  FailUI* failUI() const { return m_failUI.get(); }
  LookVideoUI* lookVideoUI() const { return m_lookVideoUI.get(); }

  // Hosted panels (null when their template is missing).
  engine::GameObject* settingUI() const { return m_settingUI.get(); }
  engine::GameObject* lotteryUI() const { return m_lotteryUI.get(); }
  engine::GameObject* nftMain() const { return m_nftMain.get(); }
  engine::GameObject* shopUI() const { return m_ShopUI.get(); }
  engine::GameObject* threatUI() const { return m_ThreatUI.get(); }
  NoNetWarningUI* noNetWarning() const { return m_noNetUI.get(); }

  engine::Text* levelText() const { return m_LevelTxt.get(); }
  engine::Text* diamondText() const { return m_DiamondTxt.get(); }
  engine::Image* progressImage() const { return m_ProgressImg.get(); }
  engine::GameObject* startArea() const { return m_Guide_img.get(); }
  engine::GameObject* progress() const { return m_Progress.get(); }
  engine::GameObject* levelProgress() const { return m_LevelProgress.get(); }
  engine::GameObject* settingButton() const { return m_settingBtn.get(); }
  engine::GameObject* skinButton() const { return m_skinBtn.get(); }
  engine::GameObject* museumButton() const { return m_museumBtn.get(); }
  engine::GameObject* threatButton() const { return m_threatBtn.get(); }
  engine::GameObject* backButton() const { return m_backBtn.get(); }
  engine::GameObject* adsButton() const { return m_ADSBtn.get(); }
  int curLevel() const { return m_curLevel; }

 private:
  void FindWidgets();
  void WireButtons();
  void HostPanels();
  void ShowHubWhenLoggedIn();
  void OnStartPressed();
  void ToggleSettings();
  void OpenShop();
  void OpenMuseum();
  void OpenThreat();
  void Back();
  // Closes the warning of a refused start once the network is back.
  void WatchNoNetWarning();

  engine::Ref<engine::GameObject> m_Progress;
  engine::Ref<engine::Image> m_ProgressImg;
  engine::Ref<engine::GameObject> m_LevelProgress;
  engine::Ref<engine::Text> m_LevelTxt;
  engine::Ref<engine::Text> m_DiamondTxt;
  engine::Ref<engine::Transform> m_DiamondPos;
  engine::Ref<engine::GameObject> m_Guide_img;
  engine::Ref<engine::Transform> m_finger;
  engine::Ref<engine::GameObject> m_startGo;
  engine::Ref<engine::GameObject> m_settingBtn;
  engine::Ref<engine::GameObject> m_skinBtn;
  engine::Ref<engine::GameObject> m_museumBtn;
  engine::Ref<engine::GameObject> m_threatBtn;
  engine::Ref<engine::GameObject> m_backBtn;
  engine::Ref<engine::GameObject> m_ADSBtn;

  // Result panels: children of the template.
  engine::Ref<SucceedUI> m_succeedUI;
  engine::Ref<FailUI> m_failUI;
  engine::Ref<LookVideoUI> m_lookVideoUI;
  engine::Ref<engine::GameObject> m_settingUI;
  engine::Ref<engine::GameObject> m_lotteryUI;
  engine::Ref<engine::GameObject> m_nftMain;
  engine::Ref<engine::GameObject> m_ShopUI;
  engine::Ref<engine::GameObject> m_ThreatUI;
  engine::Ref<NoNetWarningUI> m_noNetUI;
  float m_noNetPoll = 0;

  engine::tween::Sequence m_fingerLoop;
  // Real time of the last start; far in the past before the first one.
  float m_startGameGap = -1000;
  int m_maxLevel = 1;
  int m_curLevel = 1;
};
