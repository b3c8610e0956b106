#pragma once
// Reusable plain records: PoolCore is a last-in-first-out store of idle
// objects; ReferencePool keeps one per exact runtime type of IReference.

#include <cxxabi.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

class IReference {
 public:
  virtual ~IReference() = default;
  // Resets the object before it goes back to its pool.
  virtual void Clear() = 0;
};

template <class T>
class PoolCore {
 public:
  explicit PoolCore(std::function<void(T*)> onRelease = {}) : m_onRelease(std::move(onRelease)) {}
  int Count() const { return static_cast<int>(m_stack.size()); }
  // The most recently released object, or null when none is idle.
  std::unique_ptr<T> Get() {
    if (m_stack.empty()) return nullptr;
    std::unique_ptr<T> top = std::move(m_stack.back());
    m_stack.pop_back();
    return top;
  }
  bool Release(std::unique_ptr<T> element) {
    if (!element) return false;
    if (m_onRelease) m_onRelease(element.get());
    m_stack.push_back(std::move(element));
    return true;
  }
  void Clear() { m_stack.clear(); }

 private:
  std::vector<std::unique_ptr<T>> m_stack;
  std::function<void(T*)> m_onRelease;
};

class ReferencePool {
 public:
  static constexpr int warningCount = 20;

  // An idle object of type T, or a new one. The caller owns it until Release.
  template <class T>
  static T* Acquire() {
    auto& pool = PoolOf(typeid(T));
    std::unique_ptr<IReference> r = pool.Get();
    if (!r) return new T();
    return static_cast<T*>(r.release());
  }
  // Gives an object back to the pool of its exact runtime type (which runs
  // its Clear). Logs a warning when that pool holds more than warningCount.
  static void Release(IReference* reference);
  static int IdleCount(const std::type_info& type);
  static void ClearAll();
  static std::string TypeFullName(const std::type_info& type);

 private:
  static PoolCore<IReference>& PoolOf(const std::type_info& type);
  static std::unordered_map<std::type_index, std::unique_ptr<PoolCore<IReference>>>& objectPools();
};
