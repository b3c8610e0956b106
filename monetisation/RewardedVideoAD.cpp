/*
 * Loads and shows rewarded videos and tells the waiting caller whether the reward was earned.
 * Handlers for the service's events act only while the component exists, and the outcomes meet in
 * Finish, where the first to arrive takes the callback. A reward or a closing requests the next
 * load. A failure does not, so loading then resumes with a Show that finds nothing ready, or with
 * a direct call to Init or RefreshRewardedVideo.
 */
#include "monetisation/RewardedVideoAD.h"

#include "core/Project.h"
#include "engine/ads/AdMediation.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "monetisation/ADSdkDef.h"
#include "monetisation/AdReports.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(RewardedVideoAD)

namespace {
std::string RewardedUnitId() { return Project::Instance().AdMediationSettings.RewardedAdUnitId; }
}  // namespace

void RewardedVideoAD::Init() {
  // Calling Init again requests another load but keeps the existing handlers, so no event is
  // handled twice.
  if (_subscriptions.empty()) {
    Ref<RewardedVideoAD> self(this);
    auto on = [self](void (RewardedVideoAD::*handler)(const AdEvent&)) {
      return [self, handler](const AdEvent& e) {
        if (RewardedVideoAD* ad = self.get()) (ad->*handler)(e);
      };
    };
    // The displayed event is not subscribed, as being shown does not settle a rewarded show.
    AdEvents& events = AdMediation::Events(AdFormat::Rewarded);
    _subscriptions.Add(events.loaded, on(&RewardedVideoAD::OnLoaded));
    _subscriptions.Add(events.loadFailed, on(&RewardedVideoAD::OnLoadFailed));
    _subscriptions.Add(events.displayFailed, on(&RewardedVideoAD::OnDisplayFailed));
    _subscriptions.Add(events.clicked, on(&RewardedVideoAD::OnClicked));
    _subscriptions.Add(events.rewardReceived, on(&RewardedVideoAD::OnRewardReceived));
    _subscriptions.Add(events.hidden, on(&RewardedVideoAD::OnHidden));
    _subscriptions.Add(events.revenuePaid, on(&RewardedVideoAD::OnRevenuePaid));
  }
  RefreshRewardedVideo();
}

void RewardedVideoAD::RefreshRewardedVideo() {
  AdMediation::Load(AdFormat::Rewarded, RewardedUnitId());
  AdReports::Ad(AdType::RewardedVideo, AdAction::Request);
}

void RewardedVideoAD::Show(std::function<void(bool)> callBack) {
  if (!_show.Show(RewardedUnitId(), std::move(callBack), "激励视频还未准备就绪")) RefreshRewardedVideo();
}

void RewardedVideoAD::ClearState() { _show.ClearState(); }

// Both units are cleared before the callback runs: a callback that starts another show sets
// shownUnit anew, and clearing it afterwards would lose that.
void RewardedVideoAD::Finish(bool state) {
  _show.loadedUnit.reset();
  _show.shownUnit.reset();
  _show.Complete(state);
}

void RewardedVideoAD::OnLoaded(const AdEvent& e) {
  Debug::Log("激励视频加载成功：" + e.adUnitId);
  _show.loadedUnit = e.adUnitId;
  AdReports::Ad(AdType::RewardedVideo, AdAction::Loaded);
}

void RewardedVideoAD::OnLoadFailed(const AdEvent& e) {
  Debug::Log("激励视频加载失败 " + e.adUnitId + " : " + e.errorMessage);
  Debug::Log(e.errorMessage);
  Finish(false);
  AdReports::LoadFailed(AdReportTexts::kRewardedVideoLoadFailed, e.errorMessage);
}

void RewardedVideoAD::OnDisplayFailed(const AdEvent& e) {
  Debug::Log("奖励视频播放失败 " + e.adUnitId + " : " + e.errorMessage);
  Finish(false);
  AdReports::Ad(AdType::RewardedVideo, AdAction::FailedShow);
}

void RewardedVideoAD::OnClicked(const AdEvent& e) { Debug::Log("奖励视频获点击 ：" + e.adUnitId); }

void RewardedVideoAD::OnRewardReceived(const AdEvent& e) {
  Debug::Log("奖励视频获得奖励 ：" + e.adUnitId);
  // A reward followed by closing gives the caller a single true, as the callback is gone by the
  // time OnHidden finishes with false. If closing comes first, the caller gets false and the late
  // reward is not passed on.
  Finish(true);
  RefreshRewardedVideo();
  // Sent for every reward event, even when no show was pending.
  AdReports::Ad(AdType::RewardedVideo, AdAction::RewardReceived);
}

void RewardedVideoAD::OnHidden(const AdEvent& e) {
  Debug::Log("关闭 激励视频 ：" + e.adUnitId);
  Finish(false);
  RefreshRewardedVideo();
}

void RewardedVideoAD::OnRevenuePaid(const AdEvent& e) {
  Debug::Log("Rewarded ad revenue paid");
  AdReports::Revenue(e.placement);
}

void RewardedVideoAD::OnDestroy() { _subscriptions.Clear(); }
