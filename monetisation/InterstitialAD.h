#pragma once
// The interstitial format: loads one ad at a time, shows it on request and
// completes the pending show once (true when displayed, false otherwise).

#include <functional>
#include <optional>
#include <string>

#include "core/MonoSingleton.h"
#include "monetisation/AdSubscriptions.h"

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

  bool HasPendingShow() const { return static_cast<bool>(_callback); }
  const std::optional<std::string>& CurAdUnit() const { return _curAdUnit; }
  const std::optional<std::string>& CurShowAdUnit() const { return _curShowAdUnit; }

  void OnDestroy() override;

 private:
  // Takes the pending callback out and calls it, so it runs at most once
  // even if it starts another show.
  void Complete(bool state);
  void OnLoaded(const engine::AdEvent& e);
  void OnLoadFailed(const engine::AdEvent& e);
  void OnDisplayed(const engine::AdEvent& e);
  void OnDisplayFailed(const engine::AdEvent& e);
  void OnHidden(const engine::AdEvent& e);
  void OnRevenuePaid(const engine::AdEvent& e);

  std::function<void(bool)> _callback;
  std::optional<std::string> _curAdUnit;
  std::optional<std::string> _curShowAdUnit;
  AdSubscriptions _subscriptions;
};
