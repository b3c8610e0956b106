/*
 * Routes the mediation service's interstitial events to one component and answers the caller whose
 * show is pending. Init subscribes and loads; Show either displays the ready ad or answers false
 * and loads. The displayed event then answers true, while a failure or closing answers false. The
 * first outcome takes the callback out of _show, so later events of the same show have no one left
 * to answer.
 */
#include "monetisation/InterstitialAD.h"

#include "core/Project.h"
#include "engine/ads/AdMediation.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "monetisation/ADSdkDef.h"
#include "monetisation/AdReports.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(InterstitialAD)

namespace {
std::string InterstitialUnitId() { return Project::Instance().AdMediationSettings.InterstitialAdUnitId; }
}  // namespace

void InterstitialAD::Init() {
  // A repeated Init adds no second set of handlers, but still asks for a load.
  if (_subscriptions.empty()) {
    Ref<InterstitialAD> self(this);
    // Wraps a member handler so that it runs only while the component exists; the Ref is checked
    // at each event.
    auto on = [self](void (InterstitialAD::*handler)(const AdEvent&)) {
      return [self, handler](const AdEvent& e) {
        if (InterstitialAD* ad = self.get()) (ad->*handler)(e);
      };
    };
    AdEvents& events = AdMediation::Events(AdFormat::Interstitial);
    _subscriptions.Add(events.loaded, on(&InterstitialAD::OnLoaded));
    _subscriptions.Add(events.loadFailed, on(&InterstitialAD::OnLoadFailed));
    _subscriptions.Add(events.displayed, on(&InterstitialAD::OnDisplayed));
    _subscriptions.Add(events.displayFailed, on(&InterstitialAD::OnDisplayFailed));
    _subscriptions.Add(events.hidden, on(&InterstitialAD::OnHidden));
    _subscriptions.Add(events.revenuePaid, on(&InterstitialAD::OnRevenuePaid));
  }
  RefreshInterstitia();
}

void InterstitialAD::RefreshInterstitia() {
  AdMediation::Load(AdFormat::Interstitial, InterstitialUnitId());
  AdReports::Ad(AdType::Interstitial, AdAction::Request);
}

void InterstitialAD::Show(std::function<void(bool)> callBack) {
  if (!_show.Show(InterstitialUnitId(), std::move(callBack), "插屏广告还未准备就绪")) RefreshInterstitia();
}

void InterstitialAD::ClearState() { _show.ClearState(); }

void InterstitialAD::OnLoaded(const AdEvent& e) {
  Debug::Log("插屏加载成功 : " + e.adUnitId);
  _show.loadedUnit = e.adUnitId;
  AdReports::Ad(AdType::Interstitial, AdAction::Loaded);
  AdReports::Ad(AdType::Interstitial, AdAction::Clicked);
}

void InterstitialAD::OnLoadFailed(const AdEvent& e) {
  Debug::Log("插屏加载失败 : " + e.adUnitId);
  Debug::Log(e.errorMessage);
  _show.loadedUnit.reset();
  // A show still waiting is told false. No new load starts here; the next Show that finds nothing
  // ready asks for one.
  _show.Complete(false);
  AdReports::LoadFailed(AdReportTexts::kInterstitialLoadFailed, e.errorMessage);
}

void InterstitialAD::OnDisplayed(const AdEvent& e) {
  Debug::Log("插屏展示完成 : " + e.adUnitId);
  // Read first, because Complete takes the callback out and would hide whether anyone was waiting.
  bool pending = _show.HasPendingShow();
  _show.loadedUnit.reset();
  _show.Complete(true);
  RefreshInterstitia();
  if (pending) AdReports::Ad(AdType::Interstitial, AdAction::RewardReceived);
}

void InterstitialAD::OnDisplayFailed(const AdEvent& e) {
  Debug::Log("插屏展示失败 : " + e.adUnitId);
  _show.loadedUnit.reset();
  _show.Complete(false);
  RefreshInterstitia();
}

void InterstitialAD::OnHidden(const AdEvent& e) {
  Debug::Log("插屏广告关闭 : " + e.adUnitId);
  _show.loadedUnit.reset();
  // After a normal display the callback is already gone, so this false matters when closing
  // arrives with the show still unanswered.
  _show.Complete(false);
  RefreshInterstitia();
}

void InterstitialAD::OnRevenuePaid(const AdEvent& e) {
  Debug::Log("Interstitial revenue paid");
  AdReports::Revenue(e.placement);
}

void InterstitialAD::OnDestroy() { _subscriptions.Clear(); }
