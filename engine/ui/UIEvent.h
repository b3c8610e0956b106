#pragma once
// A list of listeners a widget calls (a button's onClick, a text field's
// onValueChanged). Listeners are removed by the id AddListener returned.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener listener) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Calls every listener in the order they were added. A listener may add
  // or remove listeners; the call in progress uses the list as it was.
  void Invoke(Args... args) const {
    std::vector<Entry> copy = listeners_;
    for (const Entry& e : copy)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
