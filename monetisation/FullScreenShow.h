#pragma once
// What the interstitial and rewarded formats share: the ad unit loaded and
// the one shown, and at most one pending show, answered once.

#include <functional>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/analytics/Analytics.h"

class FullScreenShow {
 public:
  FullScreenShow(engine::AdFormat format, engine::AdType reportType) : format_(format), reportType_(reportType) {}

  // Shows the ready ad of `unit` and keeps `callBack` for its outcome. When
  // none is ready, logs `notReady`, drops any pending show, answers false at
  // once and returns false (the format then starts a load).
  bool Show(const std::string& unit, std::function<void(bool)> callBack, const char* notReady);
  // Drops the pending show: a later answer reaches no one.
  void ClearState();
  // Takes the pending callback out and calls it, so it runs at most once
  // even if it starts another show.
  void Complete(bool state);

  bool HasPendingShow() const { return static_cast<bool>(callback_); }

  std::optional<std::string> loadedUnit;
  std::optional<std::string> shownUnit;

 private:
  engine::AdFormat format_;
  engine::AdType reportType_;
  std::function<void(bool)> callback_;
};
