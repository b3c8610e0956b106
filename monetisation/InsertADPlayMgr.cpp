/*
 * Decides on each request whether an interstitial is due, then leaves the wait to AdWait and the
 * showing to InterstitialAD. Requests made while ads are off do not advance the counter.
 */
#include "monetisation/InsertADPlayMgr.h"

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "monetisation/AdSwitch.h"
#include "monetisation/InterstitialAD.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(InsertADPlayMgr)

void InsertADPlayMgr::Open(std::function<void(bool)> complete, std::function<void()> noInter) {
  m_wait.Reset();
  if (!AdSwitchOn()) {
    if (noInter) noInter();
    return;
  }
  // With a gap of 2 the first request counts to 1 and gets noInter; the second reaches 2 and asks
  // for an ad. A gap of 1 or less asks every time.
  if (++m_curInterAdGap < m_interADGap) {
    Debug::Log("没有插页，直接显示结算.........");
    if (noInter) noInter();
    return;
  }
  // Restarted before the outcome is known, so a failed or timed-out ad still uses up its turn.
  m_curInterAdGap = 0;
  Debug::Log("显示插页广告");
  m_wait.Start(
      this, static_cast<float>(m_waitTime), std::move(complete),
      [](AdWait::Answer answer) { InterstitialAD::Instance()->Show(std::move(answer)); },
      [] { InterstitialAD::Instance()->ClearState(); });
}

void InsertADPlayMgr::ClearTimer() { m_wait.ClearTimer(); }

void InsertADPlayMgr::OnDestroy() { ClearTimer(); }
