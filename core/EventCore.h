#pragma once
// The message bus: handler lists keyed by message id. A handler list is a
// value: registering or unregistering stores a new list, so a fire in
// progress calls every handler of the list it looked up.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/ReferencePool.h"

template <class T>
class EventCore {
 public:
  using Handler = std::function<void(T*)>;
  // Handlers are compared by identity: keep the returned id or use the
  // same HandlerRef to unregister.
  struct HandlerRef {
    std::shared_ptr<Handler> fn;
    bool operator==(const HandlerRef& o) const { return fn == o.fn; }
  };
  using HandlerList = std::shared_ptr<const std::vector<HandlerRef>>;

  static HandlerRef MakeHandler(Handler h) { return HandlerRef{std::make_shared<Handler>(std::move(h))}; }

  bool Register(int eventID, const HandlerRef& handler) {
    auto it = m_eventList.find(eventID);
    auto list = std::make_shared<std::vector<HandlerRef>>();
    if (it != m_eventList.end()) *list = *it->second;
    list->push_back(handler);
    m_eventList[eventID] = std::move(list);
    return true;
  }

  bool Unregister(int eventID, const HandlerRef& handler) {
    auto it = m_eventList.find(eventID);
    if (it == m_eventList.end()) return false;
    auto list = std::make_shared<std::vector<HandlerRef>>(*it->second);
    for (auto r = list->rbegin(); r != list->rend(); ++r)
      if (*r == handler) {
        list->erase(std::next(r).base());
        break;
      }
    if (list->empty()) m_eventList.erase(it);
    else it->second = std::move(list);
    return true;
  }

  // Calls the handlers of the record's id in order, then gives the record
  // back to the pool (also when nobody listens). A handler that throws ends
  // the fire and the record is not given back.
  void Fire(T* eventArgs) {
    int id = eventArgs->ID();
    if (auto it = m_eventList.find(id); it != m_eventList.end()) {
      HandlerList list = it->second;  // the looked-up list stays alive
      for (const auto& h : *list) (*h.fn)(eventArgs);
    }
    ReferencePool::Release(eventArgs);
  }

  // Calls the handlers of the id with no record.
  void Fire(int eventID) {
    if (auto it = m_eventList.find(eventID); it != m_eventList.end()) {
      HandlerList list = it->second;
      for (const auto& h : *list) (*h.fn)(nullptr);
    }
  }

  bool HasHandlers(int eventID) const { return m_eventList.count(eventID) > 0; }

 private:
  std::map<int, HandlerList> m_eventList;
};
