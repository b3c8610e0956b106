#pragma once
// The listeners one ad format object holds on the ad service's events, so
// they can all be dropped together when the object goes away.

#include <utility>
#include <vector>

#include "engine/ads/AdTypes.h"

class AdSubscriptions {
 public:
  using Event = engine::SdkEvent<const engine::AdEvent&>;
  AdSubscriptions() = default;
  AdSubscriptions(const AdSubscriptions&) = delete;
  AdSubscriptions& operator=(const AdSubscriptions&) = delete;
  ~AdSubscriptions() { Clear(); }

  void Add(Event& event, Event::Handler handler) { entries_.emplace_back(&event, event.Add(std::move(handler))); }
  void Clear() {
    for (auto& [event, id] : entries_) event->Remove(id);
    entries_.clear();
  }
  bool empty() const { return entries_.empty(); }

 private:
  // The service's events live for the whole process, so the pointers stay valid.
  std::vector<std::pair<Event*, int>> entries_;
};
