// Level assembly and simulated levels, headless.
//
//   BM_LoadLevel        LoadLevel of a level of 12 groups (the previous
//                       level torn down inside the call); median over
//                       repetitions. Target: 2 ms.
//   BM_LoadLevelAndStart  the same plus the first frame, in which every part
//                       sets itself up (gate faces, box columns, the 60
//                       steps of a staircase, water tiles, waiting members).
//   BM_SimulatedLevel   a whole level (its building included) played by
//                       the autoplay player, after one untimed run of it;
//                       x_real_time is game seconds per second of wall
//                       time. Target: 1,000.
//   BM_RunningFrame     one frame of a squad running through a level once
//                       the pools are warm; allocs_per_frame should read 0.
//                       With screens:1 the screen root and the squad's count
//                       label stay, to show what the screens' per-frame work
//                       adds on top.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/Allocations.h"
#include "core/User.h"
#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "game/GameLevelMgr.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelRunner.h"
#include "game/LevelTools/LevelSession.h"
#include "ui/UIRoot.h"
#include "units/Player.h"

using namespace engine;

namespace {

// Level 32 has 11 groups and its finish group: 12 in all.
constexpr int kTwelveGroupLevel = 32;
constexpr double kFrame = 1.0 / 60.0;

struct Session {
  std::unique_ptr<HeadlessPlatform> platform;
  GameData fresh;

  Session() {
    AppSettings s;
    s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench-game";
    s.assetDirs = {std::filesystem::path(TOLVAN_SOURCE_DIR) / "assets"};
    s.seed = 1;
    s.consoleLevel = LogLevel::None;
    std::string error;
    Application::Initialise(s, &error);
    Input::Reset();
    platform = std::make_unique<HeadlessPlatform>();
    platform->Init(&error);
    LevelSession::Prepare(&error);
    fresh = User::Instance()->Data();
  }
  ~Session() {
    platform.reset();
    Application::Shutdown();
  }
};

void BM_LoadLevel(benchmark::State& state) {
  Session session;
  GameLevelMgr* mgr = GameLevelMgr::Instance();
  mgr->LoadLevel(kTwelveGroupLevel);  // files read, templates parsed, pool warm
  FrameLoop::RunFrame(kFrame);
  size_t groups = 0;
  for (auto _ : state) {
    Random::InitState(1);
    mgr->LoadLevel(kTwelveGroupLevel);
    state.PauseTiming();
    groups = mgr->placedGroups().size();
    FrameLoop::RunFrame(kFrame);  // frees the old level, starts the new one
    state.ResumeTiming();
  }
  state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadLevelAndStart(benchmark::State& state) {
  Session session;
  GameLevelMgr* mgr = GameLevelMgr::Instance();
  mgr->LoadLevel(kTwelveGroupLevel);
  FrameLoop::RunFrame(kFrame);
  for (auto _ : state) {
    Random::InitState(1);
    mgr->LoadLevel(kTwelveGroupLevel);
    FrameLoop::RunFrame(kFrame);
  }
}
BENCHMARK(BM_LoadLevelAndStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SimulatedLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Session session;
  {
    // One run first, untimed: templates parsed, the level configuration
    // read and the pools filled once, as in a game that has played a level.
    Random::InitState(1);
    LevelRunner runner(*session.platform);
    runner.Load(level);
    AutoPilot pilot(*session.platform);
    runner.Play(&pilot);
  }
  double gameSeconds = 0;
  bool allWon = true;
  for (auto _ : state) {
    User::Instance()->Data() = session.fresh;
    Random::InitState(1);
    LevelRunner runner(*session.platform);
    runner.Load(level);
    AutoPilot pilot(*session.platform);
    LevelRunResult r = runner.Play(&pilot);
    gameSeconds += r.seconds;
    allWon = allWon && r.win;
  }
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["won"] = allWon ? 1 : 0;
}
BENCHMARK(BM_SimulatedLevel)->Arg(1)->Arg(17)->Arg(30)->Unit(benchmark::kMillisecond);

// Loads level 1 and starts its run; without screens the screen root goes.
void StartLevelOne(GameLevelMgr* mgr, bool screens) {
  mgr->LoadLevel(1);
  if (!screens)
    if (UIRoot* root = UIRoot::Existing()) DestroyImmediate(root->gameObject());
  FrameLoop::RunFrame(kFrame);
  mgr->GameStart();
  for (int i = 0; i < 30; ++i) FrameLoop::RunFrame(kFrame);
}

void BM_RunningFrame(benchmark::State& state) {
  const bool screens = state.range(0) != 0;
  Session session;
  GameLevelMgr* mgr = GameLevelMgr::Instance();
  for (int warm = 0; warm < 2; ++warm) {
    // Whole runs first, so every pool holds what a run needs.
    User::Instance()->Data() = session.fresh;
    LevelRunner runner(*session.platform);
    runner.Load(1);
    AutoPilot pilot(*session.platform);
    runner.Play(&pilot);
  }
  User::Instance()->Data() = session.fresh;
  Random::InitState(1);
  StartLevelOne(mgr, screens);
  long long allocs = 0;
  long long frames = 0;
  long long allocating = 0;
  for (auto _ : state) {
    Player* squad = mgr->Own.get();
    if (!squad || !squad->Data() || squad->Data()->State != PlayerState::Move) {
      state.PauseTiming();  // the run is over: start it again
      StartLevelOne(mgr, screens);
      state.ResumeTiming();
    }
    long long before = tolvan::bench::AllocationCount();
    FrameLoop::RunFrame(kFrame);
    long long made = tolvan::bench::AllocationCount() - before;
    allocs += made;
    allocating += made > 0 ? 1 : 0;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  // Frames that allocated at all: the ones with a contact (a gate, a diamond,
  // a wall: an effect, a sound, a log line) rather than plain running.
  state.counters["allocating_frames"] =
      frames ? static_cast<double>(allocating) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_RunningFrame)->ArgName("screens")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
