// The message bus round trip and saving the player's record.

#include <benchmark/benchmark.h>

#include "bench/support/Allocations.h"
#include "core/EventCore.h"
#include "core/EventMsg.h"
#include "core/User.h"
#include "engine/app/Application.h"
#include "engine/storage/DataFolder.h"

using namespace engine;

namespace {
void Setup() {
  AppSettings s;
  s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench";
  s.assetDirs = {std::filesystem::path(TOLVAN_SOURCE_DIR) / "assets"};
  s.consoleLevel = LogLevel::Error;
  std::string error;
  Application::Initialise(s, &error);
}

// Acquire a record, fill it, fire it to one handler, which releases it.
void BM_ReferencePoolFire(benchmark::State& state) {
  EventCore<EventMsgArgs> bus;
  int sum = 0;
  bus.Register(2, EventCore<EventMsgArgs>::MakeHandler([&](EventMsgArgs* a) { sum += static_cast<EventMsgArgs_Money*>(a)->Value; }));
  for (int i = 0; i < 100; ++i) bus.Fire(ReferencePool::Acquire<EventMsgArgs_Money>()->Fill(i));  // warm
  long long before = tolvan::bench::AllocationCount();
  long long n = 0;
  for (auto _ : state) {
    bus.Fire(ReferencePool::Acquire<EventMsgArgs_Money>()->Fill(1));
    ++n;
  }
  state.counters["allocs_per_fire"] = static_cast<double>(tolvan::bench::AllocationCount() - before) / static_cast<double>(n);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReferencePoolFire);

// Save of a record with 6 skins and 20 challenge entries (JSON + atomic write).
void BM_UserSave(benchmark::State& state) {
  Setup();
  User* u = User::Instance();
  for (int i = 1; i <= 6; ++i) u->Data().Skins.push_back({i, i % 2 == 0});
  for (int i = 1; i <= 20; ++i) u->Data().Threats.emplace_back(i, 100 + i, i % 3 == 0);
  for (auto _ : state) u->save();
  Application::Shutdown();
}
BENCHMARK(BM_UserSave)->Unit(benchmark::kMicrosecond);
}  // namespace
