// Cost of advancing 10,000 running tweens by one frame: transform moves,
// generic values through getter and setter, and sequences. Allocation
// counters must read 0 per frame once warm.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/Allocations.h"
#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"

using namespace engine;
using namespace engine::tween;

namespace {

void SetupTweens() {
  AppSettings s;
  s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench";
  s.consoleLevel = LogLevel::Error;
  std::string error;
  Application::Initialise(s, &error);
}

// Expects the tweens to exist already and the application to be still up, because ActiveCount is
// read at the end. The ten warm frames run before the baseline count, so what the first updates
// allocate stays out of allocs_per_frame.
void Measure(benchmark::State& state, int tweens) {
  for (int i = 0; i < 10; ++i) Update(1.0f / 60, 1.0f / 60);  // warm
  long long before = tolvan::bench::AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    Update(1.0f / 60, 1.0f / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(tolvan::bench::AllocationCount() - before) / frames;
  // The rate is tween updates per second and kInvert turns it into seconds per update: 10,000
  // tweens advanced in 500 us come out as 50 ns.
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(frames) * tweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["running"] = ActiveCount();
}

void BM_TransformTweens(benchmark::State& state) {
  SetupTweens();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("Bob")->transform();
    // Durations spread from 1.5 to 1.599 s (i = 250 gets 1.55), so the turns don't all land on the
    // same frame. Endless loops keep the number of running tweens constant.
    DoLocalMoveY(t, 0.6f, 1.5f + 0.001f * (i % 100)).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }
  Measure(state, n);
  Application::Shutdown();
}
BENCHMARK(BM_TransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ValueTweens(benchmark::State& state) {
  SetupTweens();
  const int n = static_cast<int>(state.range(0));
  // Sized once and never resized, since the getters and setters below hold raw pointers to its
  // elements.
  std::vector<float> values(n);
  for (int i = 0; i < n; ++i) {
    float* v = &values[i];
    To([v] { return *v; }, [v](float x) { *v = x; }, 1, 2).SetLoops(-1, LoopType::Yoyo);
  }
  Measure(state, n);
  benchmark::DoNotOptimize(values.data());
  Application::Shutdown();
}
BENCHMARK(BM_ValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 5,000 endless two-step sequences: 10,000 tweens in all.
void BM_SequenceTweens(benchmark::State& state) {
  SetupTweens();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n / 2; ++i) {
    Transform* t = GameObject::Create("Finger")->transform();
    // Append puts the second move after the first, so one pass takes 2 s.
    NewSequence().Append(DoLocalMoveX(t, -340, 1)).Append(DoLocalMoveX(t, 0, 1)).SetLoops(-1);
  }
  Measure(state, n);
  Application::Shutdown();
}
BENCHMARK(BM_SequenceTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
