/*
 * Turns a view format's service events into log lines and reports, and forwards show, hide and
 * destroy to the mediation service. Init must run for the events to be heard, but Show works
 * without it and waits for no load result. The ad unit comes in with each call, so the object
 * keeps none.
 */
#include "monetisation/AdViewFormat.h"

#include "engine/ads/AdMediation.h"
#include "engine/log/Debug.h"
#include "monetisation/AdReports.h"

using namespace engine;

void AdViewFormat::Init(std::function<bool()> alive) {
  if (!subscriptions_.empty()) return;
  AdEvents& events = AdMediation::Events(format_);
  // Copied so the handlers hold the texts by value and need no `this`.
  AdViewTexts t = texts_;
  subscriptions_.Add(events.loaded, [alive, t](const AdEvent&) {
    if (alive()) Debug::Log(t.loaded);
  });
  subscriptions_.Add(events.loadFailed, [alive, t](const AdEvent& e) {
    if (!alive()) return;
    Debug::Log(std::string(t.loadFailed) + engine::ToString(e.errorCode));
    Debug::Log(e.errorMessage);
    AdReports::Ad(AdType::Banner, AdAction::FailedShow);
  });
  subscriptions_.Add(events.clicked, [alive, t](const AdEvent&) {
    if (alive()) Debug::Log(t.clicked);
  });
  subscriptions_.Add(events.revenuePaid, [alive, t](const AdEvent& e) {
    if (!alive()) return;
    Debug::Log(t.revenuePaid);
    AdReports::Revenue(e.placement);
  });
}

void AdViewFormat::Show(const std::string& adUnitId) {
  AdMediation::CreateView(format_, adUnitId, AdViewPosition::BottomCenter);
  // Set between creation and showing, so the view does not first appear in another colour.
  if (background_) AdMediation::SetViewBackgroundColor(format_, adUnitId, *background_);
  AdMediation::ShowView(format_, adUnitId);
  AdReports::Ad(AdType::Banner, AdAction::Show);
}

void AdViewFormat::Hide(const std::string& adUnitId) { AdMediation::HideView(format_, adUnitId); }

void AdViewFormat::Destroy(const std::string& adUnitId) { AdMediation::DestroyView(format_, adUnitId); }
