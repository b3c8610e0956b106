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
//   BM_EveryLevel      every level of the normal sequence, in order, in
//                      one session. warm:0 plays each once, as a player
//                      goes through them; warm:1 plays each once untimed
//                      first, as BM_PlayedLevel does. What may allocate is
//                      the load (LoadLevel and the level's first frame)
//                      and the first kSettleFrames frames of the run; every
//                      later frame is a running frame and counts
//                      (allocating_frames, allocations, levels_allocating).
//                      Per level a table on standard error. Frame times of
//                      all levels' frames together (median_ms, p99_ms) and
//                      the worst level's p99; load_first_ms is the
//                      session's first level load, load_median_ms and
//                      load_worst_ms the later ones. TOLVAN_BENCH_LEVELS=
//                      17,30 plays only those.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "bench/play/PlaySession.h"
#include "bench/support/Allocations.h"
#include "core/TableDataMgr.h"
#include "core/Tables.h"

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
  for (auto _ : state) run = session.PlayLevel(level, 0);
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

// Frames at the start of a run that may still allocate: in the first three
// the start is tapped, the squad set going and the track's parts started.
constexpr size_t kSettleFrames = 3;

// The normal sequence, as the level tools play it: 1 up to the highest id of
// type 1 or 2 in the level table (the challenge levels, type 3, start from
// their own screen). TOLVAN_BENCH_LEVELS=a,b,... picks levels instead.
std::vector<int> NormalLevels() {
  std::vector<int> ids;
  if (const char* chosen = std::getenv("TOLVAN_BENCH_LEVELS"); chosen && *chosen) {
    std::stringstream in(chosen);
    for (std::string item; std::getline(in, item, ',');)
      if (int id = std::atoi(item.c_str()); id > 0) ids.push_back(id);
    return ids;
  }
  int last = 0;
  for (const LevelTable& row : TableDataMgr::Instance()->GetValues<LevelTable>())
    if (row.LevelType == 1 || row.LevelType == 2) last = std::max(last, row.ID);
  for (int id = 1; id <= last; ++id) ids.push_back(id);
  return ids;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_EveryLevel(benchmark::State& state) {
  PlaySession session;
  if (!OpenOrSkip(state, session)) return;
  const std::vector<int> levels = NormalLevels();
  std::vector<FrameSample> all;
  std::vector<double> laterLoads;
  double firstLoad = 0, worstP99 = 0;
  long long allocating = 0, allocations = 0, settling = 0, most = 0, levelsAllocating = 0, lost = 0;
  const bool warm = state.range(1) != 0;
  std::fprintf(stderr, "BM_EveryLevel/window:%lld/warm:%d: level frames won load_ms median_ms p99_ms allocating_frames "
                       "allocations max_allocs allocating_in_first_%zu\n", static_cast<long long>(state.range(0)),
               warm ? 1 : 0, kSettleFrames);
  for (auto _ : state) {
    for (size_t n = 0; n < levels.size(); ++n) {
      const int level = levels[n];
      if (warm) session.PlayLevel(level);
      if (tolvan::bench::AllocationTracingWanted()) std::fprintf(stderr, "level %d\n", level);
      PlayedLevel run = session.PlayLevel(level, kSettleFrames);
      long long levelAllocating = 0, levelAllocations = 0, levelSettling = 0, levelMost = 0;
      for (size_t i = 0; i < run.frames.size(); ++i) {
        const FrameSample& f = run.frames[i];
        if (i < kSettleFrames) {
          levelSettling += f.allocations > 0 ? 1 : 0;
          continue;
        }
        levelAllocating += f.allocations > 0 ? 1 : 0;
        levelAllocations += f.allocations;
        levelMost = std::max(levelMost, f.allocations);
      }
      const double p99 = FrameMsQuantile(run.frames, 0.99);
      std::fprintf(stderr, "  %3d %6zu %d %7.2f %6.2f %6.2f %4lld %5lld %4lld %3lld\n", level, run.frames.size(),
                   run.won ? 1 : 0, run.loadMs, FrameMsQuantile(run.frames, 0.5), p99, levelAllocating,
                   levelAllocations, levelMost, levelSettling);
      if (n == 0) firstLoad = run.loadMs;
      else laterLoads.push_back(run.loadMs);
      worstP99 = std::max(worstP99, p99);
      allocating += levelAllocating;
      allocations += levelAllocations;
      settling += levelSettling;
      most = std::max(most, levelMost);
      levelsAllocating += levelAllocating > 0 ? 1 : 0;
      lost += run.won ? 0 : 1;
      all.insert(all.end(), run.frames.begin(), run.frames.end());
    }
  }
  state.SetIterationTime(FrameMsQuantile(all, 0.5) / 1000.0);
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["lost"] = static_cast<double>(lost);
  state.counters["frames"] = static_cast<double>(all.size());
  state.counters["allocating_frames"] = static_cast<double>(allocating);
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["max_allocs"] = static_cast<double>(most);
  state.counters["levels_allocating"] = static_cast<double>(levelsAllocating);
  state.counters["settle_allocating_frames"] = static_cast<double>(settling);
  state.counters["median_ms"] = FrameMsQuantile(all, 0.5);
  state.counters["p99_ms"] = FrameMsQuantile(all, 0.99);
  state.counters["p99_worst_level_ms"] = worstP99;
  state.counters["load_first_ms"] = firstLoad;
  state.counters["load_median_ms"] = Median(laterLoads);
  state.counters["load_worst_ms"] = laterLoads.empty() ? 0 : *std::max_element(laterLoads.begin(), laterLoads.end());
}
// Last in the file: a long run.
BENCHMARK(BM_EveryLevel)
    ->ArgNames({"window", "warm"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
