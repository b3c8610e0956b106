#include "monetisation/VideoADPlayMgr.h"

#include "core/VideoAdGate.h"
#include "engine/object/ComponentRegistry.h"
#include "monetisation/AdSwitch.h"
#include "monetisation/RewardedVideoAD.h"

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
  m_wait.Reset();
  // With ads off the reward is granted without an ad.
  if (!AdSwitchOn()) {
    if (complete) complete(true);
    return;
  }
  m_wait.Start(
      this, static_cast<float>(m_waitTime), std::move(complete),
      [](AdWait::Answer answer) { RewardedVideoAD::Instance()->Show(std::move(answer)); },
      [] { RewardedVideoAD::Instance()->ClearState(); });
}

void VideoADPlayMgr::ClearTimer() { m_wait.ClearTimer(); }

void VideoADPlayMgr::OnDestroy() { ClearTimer(); }
