// The playable game: real levels played by the level tools' autoplay
// player with the screens of PlayScreens(), headless (window:0) and in the
// window (window:1, needs a display: bench/render/run-under-xvfb.sh).
//
//   BM_FirstLevelLoad  the first level load of the process (LoadLevel and
//                      the level's first frame: templates read and parsed,
//                      pools filled, in the window meshes, textures and
//                      labels uploaded). Only the first benchmark a process
//                      runs measures a first load: bench/play/first-load.sh
//                      runs it alone in fresh processes. preload:1 calls
//                      GameLevelMgr::Preload before (preload_ms), as a boot
//                      does while its opening screen shows. Target: one
//                      frame (16.7 ms).
//   BM_LevelLoads      after one load, every level in turn: load_median_ms,
//                      load_worst_ms (and its level). Target: 16.7 ms each.
//   BM_PlayedLevel     one level played to its result after one warm-up run
//                      of it: every frame's time (median_ms, p99_ms,
//                      worst_ms and worst_at, its frame; in the window
//                      with the GPU's work waited for) and heap
//                      allocations (allocs_per_frame, allocating_frames,
//                      max_allocs). Targets: 0
//                      allocations; in the window under Mesa's software
//                      renderer at 540 x 960 a median of at most 8 ms and
//                      no frame over 16.7 ms at p99.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/play/PlaySession.h"

namespace {

constexpr int kLevels = 30;

bool OpenOrSkip(benchmark::State& state, PlaySession& session) {
  std::string error;
  auto mode = state.range(0) ? PlaySession::Mode::Window : PlaySession::Mode::Headless;
  if (session.Open(mode, &error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

void BM_FirstLevelLoad(benchmark::State& state) {
  PlaySession session;
  if (!OpenOrSkip(state, session)) return;
  const int level = static_cast<int>(state.range(1));
  // preload:1 does first what a boot does while its opening screen shows.
  if (state.range(2)) state.counters["preload_ms"] = session.Preload();
  for (auto _ : state) {
    double ms = session.LoadLevel(level);
    state.SetIterationTime(ms / 1000.0);
    state.counters["load_ms"] = ms;
  }
}
// First in the file: the first benchmark a process runs.
BENCHMARK(BM_FirstLevelLoad)
    ->ArgNames({"window", "level", "preload"})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LevelLoads(benchmark::State& state) {
  PlaySession session;
  if (!OpenOrSkip(state, session)) return;
  session.LoadLevel(1);
  std::vector<double> ms;
  int worstLevel = 0;
  for (auto _ : state) {
    for (int level = 1; level <= kLevels; ++level) {
      double t = session.LoadLevel(level);
      if (ms.empty() || t > *std::max_element(ms.begin(), ms.end())) worstLevel = level;
      ms.push_back(t);
    }
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  state.SetIterationTime(sorted.empty() ? 0 : sorted[sorted.size() / 2] / 1000.0);
  state.counters["load_median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  state.counters["load_worst_ms"] = sorted.empty() ? 0 : sorted.back();
  state.counters["worst_level"] = worstLevel;
}
BENCHMARK(BM_LevelLoads)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlayedLevel(benchmark::State& state) {
  PlaySession session;
  if (!OpenOrSkip(state, session)) return;
  const int level = static_cast<int>(state.range(1));
  session.PlayLevel(level);  // warm-up: every pool, cache and GPU copy filled once
  PlayedLevel run;
  for (auto _ : state) run = session.PlayLevel(level);
  long long allocations = 0, allocating = 0, most = 0;
  size_t worstAt = 0;
  for (size_t i = 0; i < run.frames.size(); ++i) {
    const FrameSample& f = run.frames[i];
    if (f.ms > run.frames[worstAt].ms) worstAt = i;
    allocations += f.allocations;
    allocating += f.allocations > 0 ? 1 : 0;
    most = std::max(most, f.allocations);
  }
  const double frames = static_cast<double>(std::max<size_t>(run.frames.size(), 1));
  state.SetIterationTime(FrameMsQuantile(run.frames, 0.5) / 1000.0);
  state.counters["frames"] = static_cast<double>(run.frames.size());
  state.counters["won"] = run.won ? 1 : 0;
  state.counters["load_ms"] = run.loadMs;
  state.counters["median_ms"] = FrameMsQuantile(run.frames, 0.5);
  state.counters["p99_ms"] = FrameMsQuantile(run.frames, 0.99);
  state.counters["worst_ms"] = FrameMsQuantile(run.frames, 1.0);
  state.counters["worst_at"] = static_cast<double>(worstAt);  // frame of the run
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["allocating_frames"] = static_cast<double>(allocating);
  state.counters["max_allocs"] = static_cast<double>(most);
}
BENCHMARK(BM_PlayedLevel)
    ->ArgNames({"window", "level"})
    ->Args({0, 1})
    ->Args({0, 17})
    ->Args({0, 30})
    ->Args({1, 1})
    ->Args({1, 17})
    ->Args({1, 30})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
