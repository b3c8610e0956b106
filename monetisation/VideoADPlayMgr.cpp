#include "monetisation/VideoADPlayMgr.h"

#include "core/VideoAdGate.h"
#include "engine/object/ComponentRegistry.h"
#include "monetisation/AdSwitch.h"
#include "monetisation/RewardedVideoAD.h"
#include "ui/UIRoot.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(VideoADPlayMgr)

void VideoADPlayMgr::InstallVideoAdGate() {
  VideoAdGate::Set([](VideoAdGate::Answer answer) { Instance()->Open(std::move(answer)); });
}

namespace {
// Every program and test that links the ad service has it answer the game's
// video requests before anything asks, as the component types register
// themselves.
const bool kGateInstalled = (VideoADPlayMgr::InstallVideoAdGate(), true);
}  // namespace

void VideoADPlayMgr::Open(std::function<void(bool)> complete) {
  ClearTimer();
  m_ADShow = false;
  // With ads off the reward is granted without an ad.
  if (!AdSwitchOn()) {
    if (complete) complete(true);
    return;
  }
  UIRoot::Instance()->ShowLoadingUI();
  Ref<VideoADPlayMgr> self(this);
  m_Timer = Timers::Start(static_cast<float>(m_waitTime), [self, complete] {
    if (self) self->OnTimeout(complete);
  });
  RewardedVideoAD::Instance()->Show([self, complete](bool state) {
    if (self) self->OnAnswer(state, complete);
  });
}

void VideoADPlayMgr::OnAnswer(bool state, const std::function<void(bool)>& complete) {
  if (m_ADShow) return;
  m_ADShow = true;
  ClearTimer();
  UIRoot::Instance()->HideLoadingUI();
  if (complete) complete(state);
}

void VideoADPlayMgr::OnTimeout(const std::function<void(bool)>& complete) {
  if (m_ADShow) return;
  m_ADShow = true;
  ClearTimer();
  RewardedVideoAD::Instance()->ClearState();
  UIRoot::Instance()->HideLoadingUI();
  if (complete) complete(false);
}

void VideoADPlayMgr::ClearTimer() { Timers::Cancel(m_Timer); }

void VideoADPlayMgr::OnDestroy() { ClearTimer(); }
