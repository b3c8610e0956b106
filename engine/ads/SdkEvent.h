#pragma once
// A list of listeners for one event of a platform service (ads, network,
// attribution). Listeners add and remove themselves by id; a listener
// removed while the event is being raised is not called afterwards, and
// one added meanwhile waits for the next raise.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    if (!handler) return 0;
    int id = nextId_++;
    entries_.push_back({id, std::make_shared<Handler>(std::move(handler)), std::make_shared<bool>(true)});
    return id;
  }
  bool Remove(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->id == id) {
        *it->live = false;
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void Clear() {
    for (auto& e : entries_) *e.live = false;
    entries_.clear();
  }
  std::size_t size() const { return entries_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (*e.live) (*e.fn)(args...);
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> fn;
    std::shared_ptr<bool> live;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace engine
