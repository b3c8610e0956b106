#pragma once
// A game session for benchmarks of the playable game: the level tools'
// start-up (tables, save data, camera, flow controller), the screens the
// game shows around a level, and either the headless platform alone or the
// window as well (the headless platform then only carries the autoplay
// player's pointer events). A FrameProbe times every frame and counts its
// heap allocations.
//
//   PlaySession session;
//   if (!session.Open(PlaySession::Mode::Window, &error)) ...
//   PlayedLevel run = session.PlayLevel(1);   // load, then autoplay to the result

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/User.h"
#include "engine/backends/headless/HeadlessPlatform.h"

#ifdef TOLVAN_PLAY_BENCH_WINDOW
namespace engine {
class WindowPlatform;
}
#endif

// The screens put up around a level beyond the ones the level loads itself,
// in this order. Add the game flow's screens here (a name and what puts the
// screen up) to have every benchmark of the playable game draw them.
struct PlayScreen {
  const char* name;
  void (*show)();
};
const std::vector<PlayScreen>& PlayScreens();

// What one frame cost: wall time (with the GPU's work waited for in the
// window) and heap allocations through operator new.
struct FrameSample {
  double ms = 0;
  long long allocations = 0;
};

// Times every frame of the frame loop from its first input hook to its last
// render hook, and counts the allocations in between. Samples go into
// storage reserved up front, so the probe itself never allocates in a frame.
class FrameProbe {
 public:
  static constexpr size_t kCapacity = 1 << 16;
  FrameProbe();
  // The start hook must be added before the platforms' input hooks, the end
  // hook after their render hooks; `gpuWait` (may be null) runs before the
  // clock stops.
  void AddStartHook();
  void AddEndHook(std::function<void()> gpuWait);
  void RemoveHooks();
  void Clear() { samples_.clear(); }
  // Writes the call stack of every allocation inside a frame to standard
  // error (bench/support/Allocations.h), from the frame with index
  // `fromFrame` (0: the first after the last Clear) on, and after each such
  // frame a line with its index and its count.
  void SetTracing(bool on, size_t fromFrame = 0) {
    tracing_ = on;
    traceFrom_ = fromFrame;
  }
  const std::vector<FrameSample>& samples() const { return samples_; }

 private:
  std::vector<FrameSample> samples_;
  std::function<void()> gpuWait_;
  long long startCount_ = 0;
  std::int64_t startNs_ = 0;
  int startHook_ = 0, endHook_ = 0;
  bool tracing_ = false;
  size_t traceFrom_ = 0;
};

struct PlayedLevel {
  bool won = false;
  double loadMs = 0;                 // LoadLevel and the level's first frame
  std::vector<FrameSample> frames;   // every frame of the run after the load
};

class PlaySession {
 public:
  enum class Mode { Headless, Window };
  // Frames of the screens alone before the first level.
  static constexpr int kFramesBeforeLevel = 30;
  PlaySession();
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  // False (with the reason) when the game cannot start or, in the window
  // mode, no window can be opened.
  bool Open(Mode mode, std::string* error);
  // Loads the level with the save record of the session's start and the
  // seed 1, then lets the autoplay player play it to its result. With
  // `traceFrom` set and TOLVAN_BENCH_TRACE_ALLOCATIONS=1, every allocation
  // of the run's frames from that index on writes its call stack.
  PlayedLevel PlayLevel(int level, std::optional<size_t> traceFrom = std::nullopt);
  // Only the load (and the level's first frame), in milliseconds.
  double LoadLevel(int level);
  // What a boot does while its opening screen shows: the level
  // configuration read and the pool warmed (GameLevelMgr::Preload), in
  // milliseconds.
  double Preload();

  bool window() const { return mode_ == Mode::Window; }
#ifdef TOLVAN_PLAY_BENCH_WINDOW
  engine::WindowPlatform* windowPlatform() const { return window_.get(); }
#endif

 private:
  Mode mode_ = Mode::Headless;
  bool open_ = false;
  std::unique_ptr<engine::HeadlessPlatform> input_;
#ifdef TOLVAN_PLAY_BENCH_WINDOW
  std::unique_ptr<engine::WindowPlatform> window_;
#endif
  FrameProbe probe_;
  GameData fresh_;
};

// Order statistics of frame times: the value below which `fraction` of the
// frames lie (0.5 the median, 0.99 the 99th percentile, 1 the worst).
double FrameMsQuantile(const std::vector<FrameSample>& frames, double fraction);
