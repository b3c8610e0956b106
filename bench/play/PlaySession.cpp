/*
 * Runs the game under benchmark control and measures its frames. Open starts the application, adds
 * the probe's start hook, brings up the platforms, adds the end hook, prepares the level session
 * and puts up the screens; it has to succeed before a level is loaded or played. The hooks run
 * inside FrameLoop and share the probe's start time and allocation count, and the end hook stores
 * the frame's sample. PlayLevel hands those samples out, and FrameMsQuantile reduces them to
 * single figures.
 */
#include "bench/play/PlaySession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/support/Allocations.h"
#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "game/GameLevelMgr.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelRunner.h"
#include "game/LevelTools/LevelSession.h"
#include "chain/api/NFTConfig.h"
#include "ui/MainUI.h"
#include "ui/ScreenHost.h"
#include "ui/UIRoot.h"

#ifdef TOLVAN_PLAY_BENCH_WINDOW
#include "engine/backends/sdl/WindowPlatform.h"
#endif

using namespace engine;

namespace {
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

const std::vector<PlayScreen>& PlayScreens() {
  static const std::vector<PlayScreen> screens = {
      // The screen root: its canvas, its camera and the labels the level
      // puts on it (the squad's count, the finish's multipliers).
      {"screen root", [] { UIRoot::Instance(); }},
      // The main screen as the game flow leaves it for a level, with the
      // hosted panels; no chain service, so the hub's requests fail quietly.
      {"main screen", [] {
         NFTConfig::SetNoBackend();
         if (MainUI* main = UIRoot::Instance()->LoadUI<MainUI>("UI/MainUI")) main->Init(1);
       }},
      // The chain hub inside the main screen, shown as for a logged-in player.
      {"hub", [] {
         MainUI* main = UIRoot::Instance()->FindUI<MainUI>();
         // Relies on the entry before it having loaded the main screen; without that screen or its
         // hub, nothing is shown.
         if (engine::GameObject* hub = main ? main->nftMain() : nullptr) ScreenHost::Show(hub);
       }},
  };
  return screens;
}

FrameProbe::FrameProbe() { samples_.reserve(kCapacity); }

void FrameProbe::AddStartHook() {
  startHook_ = FrameLoop::AddHook(FrameStage::Input, [this] {
    startNs_ = NowNs();
    startCount_ = tolvan::bench::AllocationCount();
    // The frame's own sample is added only at its end, so the size here is the index of the frame
    // now starting.
    if (tracing_ && samples_.size() >= traceFrom_) tolvan::bench::TraceAllocations(true);
  });
}

void FrameProbe::AddEndHook(std::function<void()> gpuWait) {
  gpuWait_ = std::move(gpuWait);
  endHook_ = FrameLoop::AddHook(FrameStage::Render, [this] {
    if (gpuWait_) gpuWait_();
    // Both figures are taken before the trace note is written, so the note's cost stays out of the
    // sample.
    const long long made = tolvan::bench::AllocationCount() - startCount_;
    const double ms = static_cast<double>(NowNs() - startNs_) / 1e6;
    if (tracing_ && samples_.size() >= traceFrom_) {
      tolvan::bench::TraceAllocations(false);
      if (made) tolvan::bench::WriteTraceNote("frame", static_cast<long long>(samples_.size()), made);
    }
    // Once the reserved room is full, further frames are dropped, because growing the vector would
    // allocate inside a frame.
    if (samples_.size() < samples_.capacity()) samples_.push_back({ms, made});
  });
}

void FrameProbe::RemoveHooks() {
  if (startHook_) FrameLoop::RemoveHook(startHook_);
  if (endHook_) FrameLoop::RemoveHook(endHook_);
  // Zero stands for no hook, which makes a second call harmless.
  startHook_ = endHook_ = 0;
}

PlaySession::PlaySession() = default;

PlaySession::~PlaySession() {
  if (!open_) return;
  // The hooks go first: they point into the probe, and the end hook may wait on the window that is
  // destroyed next.
  probe_.RemoveHooks();
#ifdef TOLVAN_PLAY_BENCH_WINDOW
  if (window_) window_->Shutdown();
  window_.reset();
#endif
  input_.reset();
  Application::Shutdown();
}

bool PlaySession::Open(Mode mode, std::string* error) {
  mode_ = mode;
#ifndef TOLVAN_PLAY_BENCH_WINDOW
  if (mode == Mode::Window) {
    *error = "this build has no window back end";
    return false;
  }
#else
  if (mode == Mode::Window && !WindowDisplayAvailable()) {
    *error = "no display: run it with bench/render/run-under-xvfb.sh";
    return false;
  }
#endif
  AppSettings s;
  s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench-play";
  s.assetDirs = {std::filesystem::path(TOLVAN_SOURCE_DIR) / "assets"};
  s.seed = 1;
  s.consoleLevel = LogLevel::None;
  if (!Application::Initialise(s, error)) return false;
  // From here on the destructor shuts the application down, even if a later step of Open fails.
  // The returns above leave it nothing to undo.
  open_ = true;
  Input::Reset();
  probe_.AddStartHook();
  input_ = std::make_unique<HeadlessPlatform>();
  if (!input_->Init(error)) return false;
  std::function<void()> gpuWait;
#ifdef TOLVAN_PLAY_BENCH_WINDOW
  if (mode == Mode::Window) {
    WindowOptions o;
    o.vsync = false;
    o.framesPerSecond = 0;  // the level runner steps the game time itself
    o.audio = false;        // no sound device under Xvfb; the mixer would only add noise
    window_ = CreateWindowPlatform(o);
    if (!window_->Init(error)) return false;
    gpuWait = [w = window_.get()] { w->WaitForGpu(); };
  }
#endif
  probe_.AddEndHook(std::move(gpuWait));
  if (!LevelSession::Prepare(error)) return false;
  for (const PlayScreen& screen : PlayScreens()) screen.show();
  // Copied before any level is played; LoadLevel and PlayLevel put it back, so one run's progress
  // doesn't change the next.
  fresh_ = User::Instance()->Data();
  // The screens show for a while before the first level, as in the game.
  for (int i = 0; i < kFramesBeforeLevel; ++i) FrameLoop::RunFrame(LevelRunner::kFrameSeconds);
  probe_.Clear();
  return true;
}

double PlaySession::Preload() {
  auto t0 = NowNs();
  GameLevelMgr::Instance()->Preload();
  return static_cast<double>(NowNs() - t0) / 1e6;
}

double PlaySession::LoadLevel(int level) {
  User::Instance()->Data() = fresh_;
  Random::InitState(1);
  LevelRunner runner(*input_);
  auto t0 = NowNs();
  runner.Load(level);
  return static_cast<double>(NowNs() - t0) / 1e6;
}

PlayedLevel PlaySession::PlayLevel(int level, std::optional<size_t> traceFrom) {
  PlayedLevel out;
  User::Instance()->Data() = fresh_;
  Random::InitState(1);
  LevelRunner runner(*input_);
  auto t0 = NowNs();
  runner.Load(level);
  out.loadMs = static_cast<double>(NowNs() - t0) / 1e6;
  // Drops the load's frames, so index 0 is the first frame of Play and traceFrom counts from
  // there. Clearing keeps the reserved capacity.
  probe_.Clear();
  probe_.SetTracing(traceFrom && tolvan::bench::AllocationTracingWanted(), traceFrom.value_or(0));
  AutoPilot pilot(*input_);
  LevelRunResult r = runner.Play(&pilot);
  probe_.SetTracing(false);
  out.won = r.win;
  out.frames = probe_.samples();
  return out;
}

double FrameMsQuantile(const std::vector<FrameSample>& frames, double fraction) {
  if (frames.empty()) return 0;
  std::vector<double> ms;
  ms.reserve(frames.size());
  for (const FrameSample& f : frames) ms.push_back(f.ms);
  std::sort(ms.begin(), ms.end());
  // Rounds to the nearest index: with 200 frames, 0.99 gives 0.99 * 199 + 0.5 = 197.51, so index
  // 197. The early return for no frames keeps size() - 1 from wrapping around.
  size_t i = static_cast<size_t>(fraction * static_cast<double>(ms.size() - 1) + 0.5);
  return ms[std::min(i, ms.size() - 1)];
}
