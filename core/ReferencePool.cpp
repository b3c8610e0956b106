/*
 * Keeps released records in one stack per runtime type, creating each stack on first use with a
 * callback that runs Clear.
 */
#include "core/ReferencePool.h"

#include <cstdlib>

#include "engine/log/Debug.h"

std::unordered_map<std::type_index, std::unique_ptr<PoolCore<IReference>>>& ReferencePool::objectPools() {
  static std::unordered_map<std::type_index, std::unique_ptr<PoolCore<IReference>>> pools;
  return pools;
}

PoolCore<IReference>& ReferencePool::PoolOf(const std::type_info& type) {
  auto& pools = objectPools();
  auto it = pools.find(type);
  if (it == pools.end())
    it = pools.emplace(type, std::make_unique<PoolCore<IReference>>([](IReference* r) { r->Clear(); })).first;
  return *it->second;
}

std::string ReferencePool::TypeFullName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && name) ? name : type.name();
  // The demangled name is a malloc buffer that the caller must free; freeing null is harmless.
  std::free(name);
  return out;
}

void ReferencePool::Release(IReference* reference) {
  if (!reference) return;
  // Taken from the object, not the pointer type, so a release through a base pointer reaches the
  // pool Acquire reads.
  const std::type_info& type = typeid(*reference);
  auto& pool = PoolOf(type);
  pool.Release(std::unique_ptr<IReference>(reference));
  // The record is kept regardless; the 21st idle one is the first to log.
  if (pool.Count() > warningCount) {
    engine::Debug::LogWarning("Warning! 引用池对象" + TypeFullName(type) + " 数量超过 " + std::to_string(warningCount));
  }
}

int ReferencePool::IdleCount(const std::type_info& type) { return PoolOf(type).Count(); }

void ReferencePool::ClearAll() { objectPools().clear(); }
