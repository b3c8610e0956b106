#pragma once
// Routines: C++20 coroutines started on a host Behaviour (a RoutineHost).
//
//   engine::Routine Blink(Light* l) {
//     for (;;) { l->Toggle(); co_await engine::WaitForSeconds(0.5f); }
//   }
//   host->StartCoroutine(Blink(light));
//
// A routine dies with its host: when the host is destroyed or its object is
// deactivated the coroutine frame is destroyed, nothing after the suspension
// point runs, and the awaiter's destructor releases what it held. Routines
// resume at the routine step of the frame loop; external waits (HTTP) resume
// when their owner wakes them.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/RoutineHost.h"

namespace engine {

class RoutineScheduler;

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the routine awaiting this one
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Coroutine frames come from a recycling store of size classes, so
    // starting a routine in a warm game allocates nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it as a part of the current one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
  void await_resume() const noexcept {}

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// What a suspended routine waits for.
enum class WaitKind { None, ScaledTime, RealTime, NextFrame, Predicate, External };

class RoutineScheduler {
 public:
  static RoutineScheduler& Get();

  RoutineHandle Start(RoutineHost* host, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(RoutineHost* host);
  bool IsRunning(RoutineHandle handle) const;
  // Resumes every routine whose wait is over (the routine step of a frame).
  void ResumeDue();
  // Resumes a routine waiting on an external event (e.g. an HTTP completion).
  void Wake(RoutineHandle handle);
  // Drops every routine (tests, shutdown).
  void Clear();
  size_t count() const { return live_; }

  // Used by awaiters while the routine suspends: which routine is running
  // and what it waits for.
  RoutineHandle Current() const;
  void SetWait(std::coroutine_handle<> leaf, WaitKind kind, double until = 0, std::function<bool()> predicate = {});

 private:
  struct Entry {
    std::uint64_t id = 0;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost suspended routine
    RoutineHost* host = nullptr;
    std::shared_ptr<const bool> hostAlive;
    WaitKind wait = WaitKind::None;
    double until = 0;
    long frame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
  };
  static bool HostAlive(const Entry& e) { return e.hostAlive && *e.hostAlive; }
  Entry* Find(std::uint64_t id);
  const Entry* Find(std::uint64_t id) const;
  void Resume(Entry& e);
  void Finish(Entry& e);
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> spare_;
  std::vector<Entry*> runningStack_;
  std::uint64_t nextId_ = 1;
  size_t live_ = 0;
  int resumeDepth_ = 0;
};

// Awaitables.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

// Resumes at the routine step of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

// Resumes at the first routine step where the predicate is true.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

// Base for awaiters woken from outside (HTTP). await_suspend records the
// routine to wake; the owner calls RoutineScheduler::Wake(handle()).
class ExternalWait {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  RoutineHandle routine() const { return routine_; }

 protected:
  RoutineHandle routine_;
};

}  // namespace engine
