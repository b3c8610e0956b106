#pragma once
// Paces interstitials: asked at every level end, it shows one on every
// m_interADGap-th request while ads are on, covers the wait with the
// loading screen, and answers exactly once, giving up after m_waitTime
// seconds of game time.

#include <functional>

#include "core/MonoSingleton.h"
#include "monetisation/AdWait.h"

class InsertADPlayMgr : public MonoSingleton<InsertADPlayMgr> {
  TOLVAN_COMPONENT(InsertADPlayMgr, MonoSingleton<InsertADPlayMgr>)
 public:
  int m_interADGap = 2;
  int m_waitTime = 15;

  // complete(true) after an interstitial counted as shown, complete(false)
  // when it failed or timed out; noInter() when none was due.
  void Open(std::function<void(bool)> complete, std::function<void()> noInter);
  void SetInterADGap(int interADGap) { m_interADGap = interADGap; }
  void ClearTimer();

  int CurInterAdGap() const { return m_curInterAdGap; }
  bool IsWaiting() const { return m_wait.IsWaiting(); }

  void OnDestroy() override;

 private:
  // Requests since the last interstitial; in memory only, 0 at every launch.
  int m_curInterAdGap = 0;
  AdWait m_wait;
};
