#include "monetisation/InsertADPlayMgr.h"

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "monetisation/AdSwitch.h"
#include "monetisation/InterstitialAD.h"
#include "ui/UIRoot.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(InsertADPlayMgr)

void InsertADPlayMgr::Open(std::function<void(bool)> complete, std::function<void()> noInter) {
  ClearTimer();
  m_ADShow = false;
  if (!AdSwitchOn()) {
    if (noInter) noInter();
    return;
  }
  if (++m_curInterAdGap < m_interADGap) {
    Debug::Log("没有插页，直接显示结算.........");
    if (noInter) noInter();
    return;
  }
  m_curInterAdGap = 0;
  Debug::Log("显示插页广告");
  UIRoot::Instance()->ShowLoadingUI();
  Ref<InsertADPlayMgr> self(this);
  m_Timer = Timers::Start(static_cast<float>(m_waitTime), [self, complete] {
    if (self) self->OnTimeout(complete);
  });
  InterstitialAD::Instance()->Show([self, complete](bool state) {
    if (self) self->OnAnswer(state, complete);
  });
}

void InsertADPlayMgr::OnAnswer(bool state, const std::function<void(bool)>& complete) {
  if (m_ADShow) return;
  m_ADShow = true;
  ClearTimer();
  UIRoot::Instance()->HideLoadingUI();
  if (complete) complete(state);
}

void InsertADPlayMgr::OnTimeout(const std::function<void(bool)>& complete) {
  if (m_ADShow) return;
  m_ADShow = true;
  ClearTimer();
  InterstitialAD::Instance()->ClearState();
  UIRoot::Instance()->HideLoadingUI();
  if (complete) complete(false);
}

void InsertADPlayMgr::ClearTimer() { Timers::Cancel(m_Timer); }

void InsertADPlayMgr::OnDestroy() { ClearTimer(); }
