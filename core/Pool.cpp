/*
 * Hands out template copies and takes them back, using two maps: m_dic holds the idle queue of
 * each path, and m_dic_go_resName remembers which path a copy came from. The second entry stays
 * while the copy is idle, and Recycle relies on it to find the right queue.
 */
#include "core/Pool.h"

#include "core/AssetsHelper.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(Pool)

void Pool::Awake() {
  MonoSingleton<Pool>::Awake();
  if (IsInstance()) transform()->ReserveChildren(kIdleChildren);
}

engine::GameObject* Pool::Get(const std::string& resName) {
  auto& queue = m_dic[resName];
  engine::GameObject* go = nullptr;
  // Copies destroyed by someone else while idle are skipped.
  while (!queue.empty() && !go) go = queue.TakeFront().get();
  if (!go) {
    go = AssetsHelper::LoadPrefab(resName, true);
    if (!go) return nullptr;
  }
  if (!go->activeSelf()) go->SetActive(true);
  auto& entry = m_dic_go_resName[go];
  // A different object may now sit at this address, in which case the old entry is replaced.
  if (entry.copy.get() != go) entry = HandedOut{go, resName};
  return go;
}

void Pool::Recycle(engine::GameObject* go) {
  if (!engine::IsAlive(go)) return;
  auto it = m_dic_go_resName.find(go);
  if (it == m_dic_go_resName.end() || it->second.copy.get() != go) {
    engine::Debug::LogError(" 对象池没有这个对象 " + go->ToString());
    return;
  }
  auto& queue = m_dic[it->second.resName];
  for (const auto& r : queue)
    if (r.get() == go) return;  // already idle: recycling twice must not hand it out twice
  queue.PushBack(go);
  go->transform()->SetParent(transform(), false);
  if (go->activeSelf()) go->SetActive(false);
}

bool Pool::Prewarm(const std::string& resName, size_t count) {
  auto& queue = m_dic[resName];
  // Copies destroyed while idle do not count.
  size_t idle = 0;
  for (const auto& r : queue) idle += r.get() ? 1 : 0;
  // With 3 idle and a count of 10, this makes room for 7 more entries.
  m_dic_go_resName.reserve(m_dic_go_resName.size() + (count > idle ? count - idle : 0));
  for (; idle < count; ++idle) {
    engine::GameObject* go = AssetsHelper::LoadPrefab(resName, true);
    if (!go) return false;
    // Must precede Recycle, which refuses objects that have no entry.
    m_dic_go_resName[go] = HandedOut{go, resName};
    Recycle(go);
  }
  return true;
}

size_t Pool::IdleCount(const std::string& resName) const {
  auto it = m_dic.find(resName);
  // Unlike the count in Prewarm, this includes copies destroyed while idle.
  return it == m_dic.end() ? 0 : it->second.size();
}
