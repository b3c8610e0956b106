#pragma once
// The interstitial format: loads one ad at a time, shows it on request and
// completes the pending show once (true when displayed, false otherwise).

#include <functional>
#include <optional>
#include <string>

#include "core/MonoSingleton.h"
#include "monetisation/AdSubscriptions.h"
#include "monetisation/FullScreenShow.h"

class InterstitialAD : public MonoSingleton<InterstitialAD> {
  TOLVAN_COMPONENT(InterstitialAD, MonoSingleton<InterstitialAD>)
 public:
  // Subscribes to the format's events and starts the first load.
  void Init();
  // Shows the ready ad, or completes at once with false and starts a load.
  void Show(std::function<void(bool)> callBack);
  // Drops the pending show: a later answer reaches no one.
  void ClearState();
  void RefreshInterstitia();

  bool HasPendingShow() const { return _show.HasPendingShow(); }
  const std::optional<std::string>& CurAdUnit() const { return _show.loadedUnit; }
  const std::optional<std::string>& CurShowAdUnit() const { return _show.shownUnit; }

  void OnDestroy() override;

 private:
  void OnLoaded(const engine::AdEvent& e);
  void OnLoadFailed(const engine::AdEvent& e);
  void OnDisplayed(const engine::AdEvent& e);
  void OnDisplayFailed(const engine::AdEvent& e);
  void OnHidden(const engine::AdEvent& e);
  void OnRevenuePaid(const engine::AdEvent& e);

  FullScreenShow _show{engine::AdFormat::Interstitial, engine::AdType::Interstitial};
  AdSubscriptions _subscriptions;
};
