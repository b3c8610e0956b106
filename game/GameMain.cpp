/*
 * Drives the game from start-up through each level to its result screen. Init reads the tables and
 * saved user data before anything that depends on them, then GameInit turns the saved level
 * counter into a level id and has GameLevelMgr build it. After that, handlers on the message bus
 * move the flow on: a result passes through the interstitial step, whose callbacks end in
 * ShowResultUI, and an EnterGame message leads back to GameInit. The camera pose, highest level id
 * and main screen set in Init are shared by the later steps.
 */
#include "game/GameMain.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "core/ReferencePool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/GameLevelMgr.h"
#include "monetisation/AnalyticsHelper.h"
#include "monetisation/BannerAD.h"
#include "monetisation/InsertADPlayMgr.h"
#include "monetisation/MrecAD.h"
#include "monetisation/NetworkHelper.h"
#include "ui/FailUI.h"
#include "ui/MainUI.h"
#include "ui/MuseumRoot.h"
#include "ui/ScreenHost.h"
#include "ui/SucceedUI.h"
#include "ui/UIRoot.h"
#include "units/FlyGoldItem.h"
#include "units/Player.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(GameMain)

int GameMain::InterADGapFromTable() {
  const ParamTable* row = TableDataMgr::Instance()->GetValue<ParamTable>(GameMain::kInterADGapParamID);
  if (!row) {
    Debug::Log("parameter row 2 is missing: interstitial gap stays " + std::to_string(GameMain::kDefaultInterADGap));
    return GameMain::kDefaultInterADGap;
  }
  int gap = 0;
  const std::string& text = row->Value;
  auto r = std::from_chars(text.data(), text.data() + text.size(), gap);
  // The whole text must be consumed, so "3" gives 3, while "3.5" stops at the point and falls back
  // to the default of 2. Zero, negative and overflowing values fall back too.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || gap <= 0) {
    Debug::LogError("parameter row 2 is not a whole number (\"" + text + "\"): interstitial gap stays " +
                    std::to_string(GameMain::kDefaultInterADGap));
    return GameMain::kDefaultInterADGap;
  }
  return gap;
}

void GameMain::Awake() {
  MonoSingleton<GameMain>::Awake();
  // A reloaded start scene brings a second GameMain object with its own
  // dressing (the depth fog): the surviving one keeps its own.
  if (!IsInstance()) Destroy(gameObject());
}

void GameMain::Start() {
  // Keeps a duplicate object from building a second museum.
  if (!IsInstance()) return;
  if (UIRoot* root = UIRoot::Instance())
    if (CanvasScaler* scaler = root->scaler()) scaler->matchWidthOrHeight = 1;
  // The museum scene lives under the game flow's object, so it survives the
  // scene reload of a logout.
  if (GameObject* tpl = Resources::LoadPrefab(MuseumRoot::kAssetPath)) {
    GameObject* museum = Instantiate(tpl, transform());
    museum->name = "MuseumRoot";
    // Stays hidden until a Museum message asks for it.
    museum->SetActive(false);
    m_MuseumRoot = museum;
  }
}

void GameMain::OnDestroy() {
  // The listener captures this object, so it must be removed before the object goes away. The id
  // in m_netListener means something only once m_netSubscribed is set.
  if (m_netSubscribed)
    if (NetworkHelper* net = NetworkHelper::Existing()) net->OnStateChange.Remove(m_netListener);
}

// Wraps the counter into 1..maxLevel, so play starts over after the last level. With maxLevel 10,
// counter 10 has remainder 0 and gives 10, 11 gives 1, and -3 becomes -3 + 10 = 7.
int GameMain::LevelIdForCounter(int n, int maxLevel) {
  if (maxLevel < 1) maxLevel = 1;
  int r = n % maxLevel;
  if (r < 0) r += maxLevel;
  return r != 0 ? r : maxLevel;
}

void GameMain::Init() {
  Physics::SetGravity({0, -35, 0});
  // Taken before any level loads, because CameraInit puts this pose back at each GameInit.
  if (Camera* main = Camera::main()) {
    m_CameraPos = main->transform()->position();
    m_CameraQuaternion = main->transform()->rotation();
    m_FieldOfView = main->fieldOfView;
  }
  TableDataMgr* tables = TableDataMgr::Instance();
  if (!tables->IsReady() && !tables->Init()) Debug::LogError("tables could not be read: " + tables->InitError());
  User::Instance()->load();
  SoundMgr* sound = SoundMgr::Instance();
  if (!m_soundGroupsMade) {
    SoundExtension::BatchCreateGroup(sound);
    m_soundGroupsMade = true;
  }
  // Runs at each Init, after the user data is loaded, so the mute state follows the saved setting.
  SoundExtension::Mute_SoundGroup(sound, !User::Instance()->Data().OpenSound);

  // Takes the highest id, not the number of rows, so the wrap in LevelIdForCounter relies on ids 1
  // to the maximum all existing. Challenge rows (type 3) are left out: with normal ids up to 40
  // and a challenge 1001, the result is 40.
  for (const LevelTable& row : tables->GetValues<LevelTable>())
    if (row.LevelType == 1 || row.LevelType == 2) m_maxLevel = std::max(m_maxLevel, row.ID);
  Debug::Log("  最大关卡id  " + std::to_string(m_maxLevel));
  InsertADPlayMgr::Instance()->m_interADGap = InterADGapFromTable();

  // A repeated Init closes the previous main screen before loading a new one. This must come
  // before GameInit, which passes the highest level id to the screen.
  if (MainUI* old = m_MainUI.get()) old->Close();
  m_MainUI = UIRoot::Instance()->LoadUI<MainUI>("UI/MainUI");
  if (!m_MainUI) Debug::LogError("the main screen \"UI/MainUI\" could not be loaded");

  if (!m_handlersRegistered) {
    RegisterHandlers();
    m_handlersRegistered = true;
  }
  if (User::Instance()->Data().Skins.empty()) CreateSkinData();

  int maxEndGroup = 0;
  for (const EndGroupTable& row : tables->GetValues<EndGroupTable>()) maxEndGroup = std::max(maxEndGroup, row.ID);
  GameLevelMgr::Instance()->MaxEndGroup = maxEndGroup;

  GameInit(false, 0);

  if (!m_netSubscribed) {
    m_netListener = NetworkHelper::Instance()->OnStateChange.Add([this](bool state) { OnNetWorkState(state); });
    m_netSubscribed = true;
  }
  ++m_initRuns;
  if (s_afterInit) {
    // The hook is moved out and cleared before it is called, so it runs once and may itself set a
    // new hook for the following Init without that being wiped.
    auto fn = std::move(s_afterInit);
    s_afterInit = nullptr;
    fn();
  }
}

void GameMain::RegisterHandlers() {
  // The bus keeps the handlers; m_handlers keeps them for tests and tools.
  struct Entry {
    EventMsgID id;
    void (GameMain::*fn)(EventMsgArgs*);
  };
  static constexpr Entry kHandlers[] = {
      {EventMsgID::EnterGame, &GameMain::HandlerEnterGame}, {EventMsgID::Money, &GameMain::HandlerMoney},
      {EventMsgID::Result, &GameMain::HandlerResult},       {EventMsgID::GameStart, &GameMain::HandlerGameStart},
      {EventMsgID::Lottery, &GameMain::HandlerLottery},     {EventMsgID::Revive, &GameMain::HandlerRevive},
      {EventMsgID::Buff, &GameMain::HandlerBuff},           {EventMsgID::GetGold, &GameMain::HandlerGetGold},
      {EventMsgID::Museum, &GameMain::HandlerMuseum},
  };
  for (const Entry& e : kHandlers) {
    // Copied so that the lambda holds its own method pointer for each table entry.
    auto fn = e.fn;
    MessageHandler h = MakeHandler([this, fn](EventMsgArgs* args) { (this->*fn)(args); });
    m_handlers.push_back(h);
    RegisterMessage(e.id, h);
  }
}

// Appends skins 1 to 6, with the flag set for skin 1 only, and selects that skin. Init calls it
// only when the list is empty; otherwise the ids would be duplicated.
void GameMain::CreateSkinData() {
  GameData& data = User::Instance()->Data();
  for (int id = 1; id <= 6; ++id) data.Skins.push_back(SkinData{id, id == 1});
  data.SkinSelectID = 1;
  User::Instance()->save();
}

void GameMain::CameraInit() {
  Camera* main = Camera::main();
  if (!main) return;
  main->transform()->SetPosition(m_CameraPos);
  main->transform()->SetRotation(m_CameraQuaternion);
  main->fieldOfView = m_FieldOfView;
}

void GameMain::GameInit(bool isNextLevel, int id) {
  BannerAD::Instance()->Destroy();
  MrecAD::Instance()->Destroy();
  Debug::Log(std::string("  进入下一关 显示广告    ") + (isNextLevel ? "True" : "False"));
  GameData& data = User::Instance()->Data();
  int n = data.level;
  // Moves the saved counter and the local copy together: from 7, both become 8. The save below
  // comes before the level is built, so the advance is kept even if building fails.
  if (isNextLevel) data.level = ++n;
  User::Instance()->save();
  CameraInit();
  // An explicit id bypasses the wrap, which lets a challenge level outside the normal range load.
  // The counter is unaffected by it.
  int levelID = id != 0 ? id : LevelIdForCounter(n, m_maxLevel);
  if (!GameLevelMgr::Instance()->LoadLevel(levelID))
    Debug::LogError("level " + std::to_string(levelID) + " could not be built; its start and result go unreported");
  if (MainUI* ui = m_MainUI.get()) ui->Init(m_maxLevel);
  if (Ad) BannerAD::Instance()->Show();
}

int GameMain::LoadedLevelID() const {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  const LevelTable* row = mgr ? mgr->levelTable() : nullptr;
  return row ? row->ID : 0;
}

void GameMain::HandlerEnterGame(EventMsgArgs* args) {
  auto* a = static_cast<EventMsgArgs_EnterGame*>(args);
  if (!a) return;
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  // Leaving a challenge level goes back to the normal level of the counter.
  if (mgr && mgr->ThreatLevel()) {
    // The message's NextLevel and LevelID are ignored here, so finishing a challenge doesn't
    // advance the counter.
    GameInit(false, 0);
    return;
  }
  GameInit(a->NextLevel, a->LevelID);
}

void GameMain::HandlerMoney(EventMsgArgs* args) {
  if (!args) return;
  if (MainUI* ui = m_MainUI.get()) ui->SetDiamond(static_cast<EventMsgArgs_Money*>(args)->Value);
}

void GameMain::HandlerGameStart(EventMsgArgs*) {
  GameLevelMgr::Instance()->GameStart();
  if (int id = LoadedLevelID()) AnalyticsHelper::Instance()->LogLevelStart(id);
}

void GameMain::HandlerResult(EventMsgArgs* args) {
  auto* a = static_cast<EventMsgArgs_Result*>(args);
  if (!a) return;
  // Copied out of the message because the callbacks below may run after this handler has returned,
  // when args may no longer exist.
  const bool win = a->Win;
  const int value = a->Value;
  const int nipple = a->Nipple;
  if (Ad) MrecAD::Instance()->Show();
  // Both callbacks lead to the result screen, so the flow goes on with or without an ad. They
  // differ only in the ad state passed.
  InsertADPlayMgr::Instance()->Open(
      [this, win, value, nipple](bool shown) { ShowResultUI(win, value, nipple, shown ? 1 : 2); },
      [this, win, value, nipple] { ShowResultUI(win, value, nipple, 2); });
}

void GameMain::ShowResultUI(bool isWin, int value, int nipple, int state) {
  const int id = LoadedLevelID();
  MainUI* ui = m_MainUI.get();
  if (isWin) {
    // The ad state is reported for wins only. An id of 0 means no level row is loaded, so nothing
    // is logged, but the panel still opens.
    if (id) AnalyticsHelper::Instance()->LogLevelFinish(id, static_cast<AnalyticsHelper::AdState>(state));
    if (ui && ui->succeedUI()) ui->succeedUI()->Show(value, nipple);
  } else {
    if (id) AnalyticsHelper::Instance()->LogLevelFail(id);
    if (ui && ui->failUI()) ui->failUI()->Show();
  }
}

void GameMain::HandlerLottery(EventMsgArgs*) {}
void GameMain::HandlerBuff(EventMsgArgs*) {}

void GameMain::HandlerRevive(EventMsgArgs* args) {
  if (!args) return;
  GameLevelMgr::Instance()->GameRevive(static_cast<EventMsgArgs_Revive*>(args)->Value);
}

void GameMain::HandlerGetGold(EventMsgArgs* args) {
  auto* a = static_cast<EventMsgArgs_GetGold*>(args);
  if (!a) return;
  MainUI* ui = m_MainUI.get();
  Transform* target = ui ? ui->DiamondPos() : nullptr;
  // Checked before the pool is asked, so no item is taken out without a place to fly to.
  if (!target) return;
  GameObject* go = Pool::Instance()->Get(AssetPathUtil::GetUIPrefabPath("FlyGoldItem"));
  if (!go) return;
  go->transform()->SetParent(UIRoot::Instance()->transform(), false);
  go->SetActive(true);
  if (FlyGoldItem* fly = go->GetComponent<FlyGoldItem>()) {
    // Only x and y of the counter's position are used as the target.
    Vector3 to = target->position();
    fly->StartFly(a->Pos, {to.x, to.y});
  }
}

void GameMain::HandlerMuseum(EventMsgArgs* args) {
  if (!args) return;
  const bool show = static_cast<EventMsgArgs_Museum*>(args)->IsShow;
  // The main screen and the museum are shown in turn, never together by this handler.
  if (MainUI* ui = m_MainUI.get()) ui->gameObject()->SetActive(!show);
  ShowMuseum(show);
}

// Uses the first control the object offers: its MuseumRoot, then a general screen interface, and
// plain activation only when it has neither. Does nothing if the museum was not created in Start.
void GameMain::ShowMuseum(bool show) {
  GameObject* museum = m_MuseumRoot.get();
  if (!museum) return;
  // The hall dresses its exhibits, its screen and the fog as it shows.
  if (MuseumRoot* hall = museum->GetComponent<MuseumRoot>()) {
    if (show) hall->Show();
    else hall->Hide();
  } else if (UIInterface* screen = ScreenHost::AsScreen(museum)) {
    if (show) screen->Show();
    else screen->Hide();
  } else {
    museum->SetActive(show);
  }
}

void GameMain::OnNetWorkState(bool state) {
  // The flag is inverted: state true means online, which resumes play.
  if (GameLevelMgr* mgr = GameLevelMgr::Existing()) mgr->GamePause(!state);
}
