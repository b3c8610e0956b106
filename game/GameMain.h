#pragma once
// The game flow controller. It owns the message bus: track parts, the squad
// and the screens send messages here, and GameMain is the only listener.
//
// Init (called by the boot once the start-up gate is done) prepares the
// services, loads the main screen and the first level; from then on the
// nine message handlers drive the level cycle:
//   loaded -> GameStart -> running -> Result -> ad step -> result screen
//   -> EnterGame (next level, retry, back from a challenge) -> loaded.
// Init runs again after a logout; the steps that belong to the first run of
// the process (tables, sound groups, handlers, network subscription) do not.

#include <functional>

#include "core/EventCore.h"
#include "core/EventMsg.h"
#include "core/MonoSingleton.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

class MainUI;

class GameMain : public MonoSingleton<GameMain> {
  TOLVAN_COMPONENT(GameMain, MonoSingleton<GameMain>)
 public:
  using MessageHandler = EventCore<EventMsgArgs>::HandlerRef;

  // Scene setting: ads are shown (banner, medium rectangle, interstitials).
  bool Ad = true;
  TOLVAN_FIELDS(Ad)

  // The interstitial gap used when the parameter table has no usable row 2.
  static constexpr int kDefaultInterADGap = 2;
  static constexpr int kInterADGapParamID = 2;

  static MessageHandler MakeHandler(std::function<void(EventMsgArgs*)> fn) {
    return EventCore<EventMsgArgs>::MakeHandler(std::move(fn));
  }
  bool RegisterMessage(EventMsgID msgID, const MessageHandler& handler) {
    return m_EventCore.Register(static_cast<int>(msgID), handler);
  }
  bool UnregisterMessage(EventMsgID msgID, const MessageHandler& handler) {
    return m_EventCore.Unregister(static_cast<int>(msgID), handler);
  }
  void SendMessage(EventMsgID msgID) { m_EventCore.Fire(static_cast<int>(msgID)); }
  void SendMessage(EventMsgArgs* args) { m_EventCore.Fire(args); }

  EventCore<EventMsgArgs>& eventCore() { return m_EventCore; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The game flow's initialisation; called once per boot run.
  void Init();
  // Loads a level: the next one of the counter (isNextLevel), level id when
  // it is not 0, else the level the counter points at.
  void GameInit(bool isNextLevel, int id);
  // Opens the success or failure panel; state is the analytics ad state
  // (1 an interstitial was shown, 2 none).
  void ShowResultUI(bool isWin, int value, int nipple, int state);
  // The main camera back to its pose of the last Init.
  void CameraInit();
  // The network watch's listener: the squad stops while offline.
  void OnNetWorkState(bool state);

  // The interstitial gap from the parameter table's row 2, or the default
  // when the row is missing or its value is not a whole number above 0.
  static int InterADGapFromTable();
  // The level id the counter n points at with maxLevel normal levels.
  static int LevelIdForCounter(int n, int maxLevel);

  int maxLevel() const { return m_maxLevel; }
  MainUI* mainUI() const { return m_MainUI.get(); }
  engine::GameObject* museumRoot() const { return m_MuseumRoot.get(); }
  // Whether Init has completed at least once in this process.
  bool initialised() const { return m_initRuns > 0; }
  int initRuns() const { return m_initRuns; }
  // Runs once after the next Init completes (the test tools jump to their
  // level this way, set before the start scene exists); cleared when run.
  static void AfterNextInit(std::function<void()> fn) { s_afterInit = std::move(fn); }

 private:
  void RegisterHandlers();
  void HandlerEnterGame(EventMsgArgs* args);
  void HandlerMoney(EventMsgArgs* args);
  void HandlerResult(EventMsgArgs* args);
  void HandlerGameStart(EventMsgArgs* args);
  void HandlerLottery(EventMsgArgs* args);
  void HandlerRevive(EventMsgArgs* args);
  void HandlerBuff(EventMsgArgs* args);
  void HandlerGetGold(EventMsgArgs* args);
  void HandlerMuseum(EventMsgArgs* args);
  void CreateSkinData();
  void ShowMuseum(bool show);
  // The loaded level's id, or 0 when the last level could not be built.
  int LoadedLevelID() const;

  EventCore<EventMsgArgs> m_EventCore;
  int m_maxLevel = 1;
  engine::Vector3 m_CameraPos{};
  engine::Quaternion m_CameraQuaternion{0, 0, 0, 0};
  float m_FieldOfView = 0;
  engine::Ref<MainUI> m_MainUI;
  engine::Ref<engine::GameObject> m_MuseumRoot;

  // First-run-only steps of Init.
  bool m_soundGroupsMade = false;
  bool m_handlersRegistered = false;
  bool m_netSubscribed = false;
  int m_netListener = 0;
  int m_initRuns = 0;
  static inline std::function<void()> s_afterInit;
  std::vector<MessageHandler> m_handlers;
};
