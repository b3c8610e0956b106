/*
 * Drives the main screen from level load to the start of a run. Awake finds the widgets, hosts the
 * extra panels and wires the buttons; Init then resets everything for the loaded level. A press on
 * the start area goes through OnStartPressed to GameStart, which either shows the offline warning
 * or switches to the running layout and sends the start event. Update feeds the player's progress
 * to the bar and watches that warning. Widgets are held as Refs and checked before use, so one
 * missing from the template disables only its own part.
 */
#include "ui/MainUI.h"

#include <string>

#include "chain/api/NFTServer.h"
#include "core/ReferencePool.h"
#include "core/User.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/EventTriggerListener.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "monetisation/Utility.h"
#include "units/Player.h"
#include "ui/FailUI.h"
#include "ui/LookVideoUI.h"
#include "ui/NoNetWarningUI.h"
#include "ui/ScreenHost.h"
#include "ui/SucceedUI.h"
#include "ui/UIRoot.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(MainUI)

namespace {
// A missing path is logged and gives null, so the screen still comes up without that widget.
GameObject* Child(Transform* root, std::string_view path) {
  Transform* t = root->Find(path);
  if (!t) Debug::LogError("MainUI: no widget " + std::string(path));
  return t ? t->gameObject() : nullptr;
}
// Child logs a missing object, but an object that lacks the component gives null without a
// message.
template <class T>
T* ChildComponent(Transform* root, std::string_view path) {
  GameObject* go = Child(root, path);
  return go ? go->GetComponent<T>() : nullptr;
}
// Accepts an empty reference and skips the call when the state already matches.
void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}
void OnClick(const Ref<GameObject>& go, std::function<void()> fn) {
  if (GameObject* g = go.get())
    if (Button* b = g->GetComponent<Button>()) b->onClick.AddListener(std::move(fn));
}
// Without a level manager the level counts as a normal one.
bool OnThreatLevel() {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  return mgr && mgr->ThreatLevel();
}
// Being logged in means that the server object exists and holds login data.
bool LoggedIn() {
  NFTServer* server = NFTServer::Existing();
  return server && server->LoginData() != nullptr;
}
}  // namespace

// The order matters: WireButtons needs the references from FindWidgets, and ShowHubWhenLoggedIn
// needs the hub that HostPanels creates.
void MainUI::Awake() {
  FindWidgets();
  m_succeedUI = gameObject()->GetComponentInChildren<SucceedUI>(true);
  m_failUI = gameObject()->GetComponentInChildren<FailUI>(true);
  m_lookVideoUI = gameObject()->GetComponentInChildren<LookVideoUI>(true);
  HostPanels();
  WireButtons();
  SetActive(m_ADSBtn, false);
  ShowHubWhenLoggedIn();
}

void MainUI::FindWidgets() {
  Transform* root = transform();
  m_Progress = Child(root, "Game/Top/Progress");
  m_ProgressImg = ChildComponent<Image>(root, "Game/Top/Progress/ProgressImg");
  m_LevelProgress = Child(root, "Game/Top/LevelProgress");
  if (GameObject* lp = m_LevelProgress.get()) m_LevelTxt = ChildComponent<Text>(lp->transform(), "LevelTxt");
  m_DiamondTxt = ChildComponent<Text>(root, "Game/Top/Diamond/Txt");
  m_Guide_img = Child(root, "Game/Down/Guide_img");
  // The finger and the start area are children of the guide, so they are looked up only when it
  // exists.
  if (GameObject* guide = m_Guide_img.get()) {
    if (GameObject* f = Child(guide->transform(), "Finger")) m_finger = f->transform();
    m_startGo = Child(guide->transform(), "StartGo");
  }
  m_settingBtn = Child(root, "Game/Top/SettingBtn");
  m_skinBtn = Child(root, "Game/RightCenter/SkinBtn");
  m_museumBtn = Child(root, "Game/LeftCenter/MuseumBtn");
  m_threatBtn = Child(root, "Game/LeftCenter/ThreatBtn");
  m_backBtn = Child(root, "Game/LeftCenter/BackBtn");
  m_ADSBtn = Child(root, "Game/Top/ADSBtn");
}

void MainUI::HostPanels() {
  // Above the game widgets, below the result panels: right after "Game".
  Transform* root = transform();
  Transform* game = root->Find("Game");
  // Without a "Game" child the panels go to the front of the sibling list.
  int at = game ? game->GetSiblingIndex() + 1 : 0;
  auto host = [&](std::string_view name) -> GameObject* {
    GameObject* go = ScreenHost::HostPanel(name, root);
    // The index advances only for a panel that was created, so a missing template leaves no gap.
    // With "Game" at 0, the hub takes 1, the lottery 2 and the settings 3; without the lottery,
    // the settings take 2.
    if (go) go->transform()->SetSiblingIndex(at++);
    return go;
  };
  m_nftMain = host("NFT_Main");
  m_lotteryUI = host("LotteryUI");
  m_settingUI = host("SettingUI");
}

void MainUI::WireButtons() {
  // The run starts when the pointer goes down, not on a completed click as with the other buttons.
  if (GameObject* start = m_startGo.get())
    EventTriggerListener::Get(start)->onDown = [this](GameObject*) { OnStartPressed(); };
  OnClick(m_settingBtn, [this] { ToggleSettings(); });
  OnClick(m_skinBtn, [this] { OpenShop(); });
  OnClick(m_museumBtn, [this] { OpenMuseum(); });
  OnClick(m_threatBtn, [this] { OpenThreat(); });
  OnClick(m_backBtn, [this] { Back(); });
}

void MainUI::Start() {
  if (m_DiamondPos.get() == nullptr)
    if (GameObject* icon = Child(transform(), "Game/Top/Diamond/Icon")) m_DiamondPos = icon->transform();
  if (Transform* finger = m_finger.get()) {
    m_fingerLoop.Kill();
    m_fingerLoop = tw::NewSequence();
    // One second out to x = -340 and one second back, repeated without end because of the -1.
    m_fingerLoop.Append(tw::DoLocalMoveX(finger, -340, 1)).Append(tw::DoLocalMoveX(finger, 0, 1)).SetLoops(-1);
    m_fingerLoop.SetTarget(gameObject());
  }
}

// The endless finger loop never completes by itself, so it is stopped together with the screen.
void MainUI::OnDestroy() { m_fingerLoop.Kill(); }

void MainUI::Close() { Destroy(gameObject()); }

// Undoes what GameStart hid and takes the balance and level number from the save data. It has to
// run after the level is loaded, because the challenge check asks the level manager about the
// current level.
void MainUI::Init(int maxLevel) {
  m_maxLevel = maxLevel;
  const GameData& data = User::Instance()->Data();
  SetDiamond(data.money);
  m_curLevel = data.level;
  SetActive(m_Guide_img, true);
  SetActive(m_Progress, false);
  SetActive(m_LevelProgress, true);
  SetActive(m_skinBtn, true);
  SetActive(m_museumBtn, true);
  SetActive(m_settingBtn, true);
  const bool threat = OnThreatLevel();
  // A challenge level has no place in the level counter, so its number is hidden, and the way back
  // replaces the challenge button.
  if (threat) SetActive(m_LevelProgress, false);
  SetActive(m_threatBtn, !threat);
  SetActive(m_backBtn, threat);
  if (Text* t = m_LevelTxt.get()) t->SetText(std::to_string(m_curLevel));
  if (Image* img = m_ProgressImg.get()) img->SetFillAmount(0);
  ShowHubWhenLoggedIn();
}

void MainUI::ShowHubWhenLoggedIn() {
  // Through the hub's own Show, which asks again for the balance and avatar.
  if (GameObject* hub = m_nftMain.get()) {
    if (LoggedIn()) ScreenHost::Show(hub);
    else if (hub->activeSelf()) ScreenHost::Hide(hub);
  }
}

void MainUI::SetDiamond(int value) {
  if (Text* t = m_DiamondTxt.get()) t->SetText(std::to_string(value));
}

void MainUI::SetMoveProgress(float value) {
  if (Image* img = m_ProgressImg.get()) img->SetFillAmount(value);
}

void MainUI::Update() {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  // The manager, the player or its data may not exist yet; the bar then keeps its last value.
  if (Player* own = mgr ? mgr->Own.get() : nullptr)
    if (UnitData* data = own->Data()) SetMoveProgress(data->MoveProgress);
  WatchNoNetWarning();
}

void MainUI::OnStartPressed() {
  // m_startGameGap holds the time of the last accepted start, not a length. After a start at 10.0
  // s, a press at 10.4 s is ignored and one at 10.6 s passes. A start refused for lack of network
  // does not set it, so the next press is tried at once.
  if (Time::realtimeSinceStartup() - m_startGameGap <= kStartGap) return;
  GameStart();
}

void MainUI::GameStart() {
  // The network check comes before any change to the layout, so a refused start leaves the guide
  // and buttons in place for another try.
  if (!Utility::CheckIsNetWork()) {
    // One warning, whoever showed it: the network watch's or this screen's own.
    UIRoot* root = UIRoot::Instance();
    NoNetWarningUI* warning = root->FindUI<NoNetWarningUI>();
    if (!warning) warning = root->LoadUI<NoNetWarningUI>("UtilityUI/NoNetWarningUI");
    if (warning) warning->Show();
    // Remembering the warning lets Update close it later; it stays null if the template could not
    // be loaded.
    m_noNetUI = warning;
    m_noNetPoll = 0;
    return;
  }
  const bool threat = OnThreatLevel();
  SetActive(m_LevelProgress, !threat);
  SetActive(m_Progress, true);
  SetActive(m_Guide_img, false);
  SetActive(m_skinBtn, false);
  SetActive(m_museumBtn, false);
  SetActive(m_ADSBtn, false);
  SetActive(m_threatBtn, false);
  SetActive(m_backBtn, false);
  // The time is stamped before the event goes out, so a press arriving while listeners run is
  // already within the gap.
  m_startGameGap = Time::realtimeSinceStartup();
  GameMain::Instance()->SendMessage(EventMsgID::GameStart);
  // The hub and the settings are closed through ScreenHost, which runs their own Hide, rather than
  // by switching the objects off.
  if (GameObject* hub = m_nftMain.get(); hub && hub->activeSelf()) ScreenHost::Hide(hub);
  SetActive(m_settingBtn, false);
  if (GameObject* settings = m_settingUI.get(); settings && settings->activeSelf()) ScreenHost::Hide(settings);
}

void MainUI::WatchNoNetWarning() {
  NoNetWarningUI* warning = m_noNetUI.get();
  if (!warning) return;
  if (!warning->gameObject()->activeSelf()) {
    m_noNetUI = nullptr;  // hidden by the network watch
    return;
  }
  // Unscaled time keeps the poll running even when the game's time scale is zero.
  m_noNetPoll += Time::unscaledDeltaTime();
  // The network is asked about once every 0.2 s instead of each frame.
  if (m_noNetPoll < 0.2f) return;
  m_noNetPoll = 0;
  if (Utility::CheckIsNetWork()) {
    warning->Hide();
    m_noNetUI = nullptr;
  }
}

void MainUI::ToggleSettings() {
  GameObject* settings = m_settingUI.get();
  if (!settings) return;
  if (settings->activeSelf()) ScreenHost::Hide(settings);
  else ScreenHost::Show(settings);
}

void MainUI::OpenShop() {
  // The screen is looked up on first use and the reference reused as long as it is valid.
  if (!m_ShopUI) m_ShopUI = ScreenHost::FindOrLoad("ShopUI");
  ScreenHost::Show(m_ShopUI.get());
}

void MainUI::OpenThreat() {
  if (!m_ThreatUI) m_ThreatUI = ScreenHost::FindOrLoad("ThreatUI");
  ScreenHost::Show(m_ThreatUI.get());
}

// The museum is not opened here: the request goes out as a message, and whoever handles it does
// the switch.
void MainUI::OpenMuseum() {
  auto* args = ReferencePool::Acquire<EventMsgArgs_Museum>();
  GameMain::Instance()->SendMessage(args->Fill(true));
}

void MainUI::Back() {
  // Back from a challenge: the game flow reloads the normal level of the
  // counter, so no level id is needed.
  auto* args = ReferencePool::Acquire<EventMsgArgs_EnterGame>();
  GameMain::Instance()->SendMessage(args->Fill(false, 0));
}
