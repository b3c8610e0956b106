#include "game/Init.h"

#include "game/GameLevelMgr.h"

#include "chain/api/NFTConfig.h"
#include "chain/api/NFTServer.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/ui/GUI.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "monetisation/AdMediationHelper.h"
#include "monetisation/AnalyticsHelper.h"
#include "monetisation/AttributionHelper.h"
#include "monetisation/SocialHelper.h"
#include "ui/UIRoot.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(Init)

void Init::Awake() {
  MonoSingleton<Init>::Awake();
  if (!IsInstance()) return;
  // A test build talks to the test back end with the test keys.
  if (IsTest()) NFTConfig::SetTestFlag(true);
  Ref<Init> self(this);
  NFTServer::SetRestartBoot([self] {
    if (Init* init = self.get()) init->RestartBoot();
  });
}

void Init::OnDestroy() {
  if (IsInstance()) NFTServer::SetRestartBoot(nullptr);
}

void Init::Start() {
  if (!IsInstance() || !s_bootOnStart) return;
  StartBoot();
}

void Init::StartBoot() {
  if (m_boot) StopCoroutine(m_boot);
  m_gateDone = false;
  ++m_bootRuns;
  m_boot = StartCoroutine(Boot());
}

void Init::RestartBoot() {
  if (m_restartPending) return;  // one restart however often it is asked for
  m_restartPending = true;
  if (m_boot) {
    StopCoroutine(m_boot);
    m_boot = {};
  }
  StartCoroutine(Restart());
}

Routine Init::Restart() {
  // The logout has reloaded the scene "Init" already; a frame later every
  // request of this frame has been merged into one boot run.
  co_await NextFrame();
  m_restartPending = false;
  StartBoot();
}

const std::function<void(bool)>& Init::GateCallback() {
  if (!m_gateCallback) {
    Ref<Init> self(this);
    m_gateCallback = [self](bool /*loggedIn*/) {
      // The game starts whether or not a wallet logged in.
      if (Init* init = self.get()) init->m_gateDone = true;
      GameMain::Instance()->Init();
    };
  }
  return m_gateCallback;
}

Routine Init::Boot() {
  co_await WaitForSeconds(kFirstWait);
  AnalyticsHelper::Instance();
  AttributionHelper::Instance();
  SocialHelper::Instance();
  AdMediationHelper::Instance();
  co_await WaitForSeconds(kSecondWait);
  Debug::Log("开始进入游戏");
  if (UIRoot* root = UIRoot::Instance())
    if (Image* splash = root->Splash.get()) splash->gameObject()->SetActive(false);
  m_boot = {};
  // The first level's one-off loading (the level configuration, the pool)
  // happens now, while the opening screen shows for its seconds, so the
  // first level starts without a hitch.
  GameLevelMgr::Instance()->Preload();
  NFTServer::Instance()->Check(GateCallback());
}

void Init::OnGUI() {
  if (IsTest()) GUI::Label(Rect{0, 0, 100, 100}, "test version", 25, Color::red());
}
