#pragma once
// The rewarded video format: loads one ad at a time, shows it on request and
// completes the pending show once: true only when the reward arrives while
// the show is still pending, false otherwise.

#include <functional>
#include <optional>
#include <string>

#include "core/MonoSingleton.h"
#include "monetisation/AdSubscriptions.h"
#include "monetisation/FullScreenShow.h"

class RewardedVideoAD : public MonoSingleton<RewardedVideoAD> {
  TOLVAN_COMPONENT(RewardedVideoAD, MonoSingleton<RewardedVideoAD>)
 public:
  // Subscribes to the format's events and starts the first load.
  void Init();
  // Shows the ready ad, or completes at once with false and starts a load.
  void Show(std::function<void(bool)> callBack);
  // Drops the pending show: a later answer reaches no one.
  void ClearState();
  void RefreshRewardedVideo();

  bool HasPendingShow() const { return _show.HasPendingShow(); }
  const std::optional<std::string>& CurAdUnit() const { return _show.loadedUnit; }
  const std::optional<std::string>& CurShowAdUnit() const { return _show.shownUnit; }

  void OnDestroy() override;

 private:
  void OnLoaded(const engine::AdEvent& e);
  void OnLoadFailed(const engine::AdEvent& e);
  void OnDisplayFailed(const engine::AdEvent& e);
  void OnClicked(const engine::AdEvent& e);
  void OnRewardReceived(const engine::AdEvent& e);
  void OnHidden(const engine::AdEvent& e);
  // Clears the pending show and the loaded unit, then completes.
  void Finish(bool state);
  void OnRevenuePaid(const engine::AdEvent& e);

  FullScreenShow _show{engine::AdFormat::Rewarded, engine::AdType::RewardedVideo};
  AdSubscriptions _subscriptions;
};
