#pragma once
// Keeps used copies of templates for reuse, keyed by template path. Idle
// copies are inactive children of the pool's object and are handed out
// oldest first.

#include <string>
#include <unordered_map>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/ReuseQueue.h"

class Pool : public MonoSingleton<Pool> {
  TOLVAN_COMPONENT(Pool, MonoSingleton<Pool>)
 public:
  // A ready, active copy of the template at resName (a full asset path).
  // Null (with an error line) when the template is missing.
  engine::GameObject* Get(const std::string& resName);
  // Takes a copy back; a copy the pool did not make only logs an error.
  void Recycle(engine::GameObject* go);

  size_t IdleCount(const std::string& resName) const;
  // Builds copies of resName until at least `count` are idle, so a run that
  // takes that many builds none (a level load calls it). False when the
  // template is missing.
  bool Prewarm(const std::string& resName, size_t count);

  void Awake() override;

 private:
  // Idle copies the pool's object has room for from the start: recycling
  // (a member dying, an effect ending) then allocates nothing.
  static constexpr size_t kIdleChildren = 2048;
  std::unordered_map<std::string, ReuseQueue<engine::Ref<engine::GameObject>>> m_dic;  // idle, oldest first
  struct HandedOut {
    engine::Ref<engine::GameObject> copy;  // tells a live copy from a new object at a reused address
    std::string resName;
  };
  std::unordered_map<const engine::GameObject*, HandedOut> m_dic_go_resName;
};
