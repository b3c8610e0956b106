/*
 * Steps coroutines on behalf of their hosts. Start takes the frame out of a Routine, files it in
 * an Entry and resumes it at once; an awaiter then calls SetWait, which stores the suspended
 * handle and its condition in the entry on top of runningStack_. ResumeDue checks those conditions
 * on each pass, while external waits end through Wake. Finished entries stay in entries_ until
 * Compact moves them to spare_ for reuse, so a pointer held during a resume outlives the routine's
 * end.
 */
#include "engine/routine/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/Debug.h"
#include "engine/time/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A nested routine hands control back to the one awaiting it.
  if (auto c = h.promise().continuation) return c;
  // A root routine has no continuation; the no-op handle returns control to Resume, which then
  // finds root.done() true.
  return std::noop_coroutine();
}

namespace {
// Freed coroutine frames by size class (64-byte steps up to 4 KiB), kept
// for the next routine of that class. Per thread, as frames are small and
// routines run where they were started.
class FrameStore {
 public:
  static constexpr std::size_t kStep = 64;
  static constexpr std::size_t kClasses = 64;
  ~FrameStore() {
    for (Block*& head : free_)
      while (head) {
        Block* next = head->next;
        ::operator delete(head);
        head = next;
      }
  }
  void* Take(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (Block* b = free_[c]) {
      free_[c] = b->next;
      return b;
    }
    // Allocates the full class size so the block fits any later request of its class: 100 bytes
    // fall in class 1 and get 128.
    return ::operator new((c + 1) * kStep);
  }
  void Give(void* p, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    auto* b = static_cast<Block*>(p);
    // The link is stored in the freed block itself, so the list needs no memory of its own.
    b->next = free_[c];
    free_[c] = b;
  }

 private:
  struct Block {
    Block* next;
  };
  // Sizes 1 to 64 give class 0, 65 gives 1 and 4096 gives 63; 4097 gives 64, which Take and Give
  // pass straight to the heap.
  static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
  Block* free_[kClasses] = {};
};

FrameStore& Frames() {
  thread_local FrameStore store;
  return store;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Frames().Take(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { Frames().Give(p, size); }

// The exception ends here: the coroutine goes on to its final suspend, so a routine awaiting this
// one continues as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("routine failed: ") + e.what());
  } catch (...) {
    Debug::LogError("routine failed");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Starts the nested routine inside the current resume. The entry's leaf changes only when the
// nested routine reaches a wait of its own.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
  handle_.promise().continuation = awaiting;
  return handle_;
}

RoutineScheduler& RoutineScheduler::Get() {
  static RoutineScheduler s;
  return s;
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id && !e->finished) return e.get();
  return nullptr;
}
const RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
  for (const auto& e : entries_)
    if (e->id == id && !e->finished) return e.get();
  return nullptr;
}

RoutineHandle RoutineScheduler::Start(RoutineHost* host, Routine routine) {
  // The scheduler owns the frame from here, so a refused start must destroy it.
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!host || !host->CanStartRoutines()) {
    Debug::LogWarning("routine not started: its host is inactive or destroyed");
    h.destroy();
    return {};
  }
  std::unique_ptr<Entry> e;
  if (!spare_.empty()) {
    e = std::move(spare_.back());
    spare_.pop_back();
    *e = Entry{};
  } else {
    e = std::make_unique<Entry>();
  }
  e->id = nextId_++;
  e->root = h;
  e->leaf = h;
  e->host = host;
  e->hostAlive = host->RoutineHostAlive();
  Entry* raw = e.get();
  entries_.push_back(std::move(e));
  ++live_;
  ++host->routineCount_;
  RoutineHandle handle{raw->id};
  // Runs up to the first wait before Start returns; a routine that never waits is finished by then
  // and its handle finds nothing.
  Resume(*raw);
  return handle;
}

void RoutineScheduler::Resume(Entry& e) {
  // The old wait is cleared first, because SetWait writes the next one during resume().
  e.wait = WaitKind::None;
  e.predicate = nullptr;
  e.running = true;
  runningStack_.push_back(&e);
  ++resumeDepth_;
  std::coroutine_handle<> leaf = e.leaf;
  leaf.resume();
  --resumeDepth_;
  runningStack_.pop_back();
  e.running = false;
  // Stop and StopAll only flag a running routine, since a frame may be destroyed only while
  // suspended; here it is.
  if (e.root.done() || e.cancelled) Finish(e);
}

void RoutineScheduler::Finish(Entry& e) {
  // Keeps live_ and the host's count from dropping twice for one routine.
  if (e.finished) return;
  e.finished = true;
  if (e.root) e.root.destroy();  // also destroys nested routines and their awaiters
  e.root = {};
  e.leaf = {};
  e.predicate = nullptr;
  --live_;
  if (RoutineHost* host = e.host) {
    // The host may be freed already only when it was destroyed, and then
    // StopAll ran first; the count is only read while the host lives.
    if (HostAlive(e)) --host->routineCount_;
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  Entry* e = Find(handle.id);
  if (!e) return;
  if (e->running) {
    e->cancelled = true;  // destroyed as soon as it suspends
    return;
  }
  Finish(*e);
}

void RoutineScheduler::StopAll(RoutineHost* host) {
  if (!host || host->routineCount_ == 0) return;
  for (auto& e : entries_) {
    if (e->finished || e->host != host) continue;
    if (e->running) {
      e->cancelled = true;
      continue;
    }
    Finish(*e);
  }
  // Cancelled running routines still count until they suspend; the host is
  // going away, so drop the count now.
  host->routineCount_ = 0;
  // With host null, a cancelled routine that finishes later leaves the zeroed count alone.
  for (auto& e : entries_)
    if (!e->finished && e->host == host) e->host = nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return Find(handle.id) != nullptr; }

void RoutineScheduler::ResumeDue() {
  const double now = Time::timeAsDouble();
  const double real = Time::realtimeSinceStartupAsDouble();
  const long frame = Time::frameCount();
  // Routines started during this pass are appended past n and are first checked in the next pass.
  // Indexing stays valid when entries_ grows.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    if (e->finished || e->running) continue;
    if (!HostAlive(*e)) {  // host gone without StopAll (should not happen, but be safe)
      Finish(*e);
      continue;
    }
    bool due = false;
    switch (e->wait) {
      // Time waits end in a later frame at the earliest, like every wait.
      // A small tolerance keeps sums of frame steps from missing their frame.
      case WaitKind::ScaledTime: due = frame >= e->frame && now >= e->until - 1e-7; break;
      case WaitKind::RealTime: due = frame >= e->frame && real >= e->until - 1e-7; break;
      case WaitKind::NextFrame: due = frame >= e->frame; break;
      case WaitKind::Predicate: due = e->predicate && e->predicate(); break;
      case WaitKind::External:
      case WaitKind::None: break;
    }
    if (due) Resume(*e);
  }
  Compact();
}

void RoutineScheduler::Wake(RoutineHandle handle) {
  Entry* e = Find(handle.id);
  if (!e || e->running || e->wait != WaitKind::External) return;
  Resume(*e);
}

void RoutineScheduler::Compact() {
  // A Resume further up the stack still uses its entry, so nothing is moved for reuse until the
  // outermost one returns.
  if (resumeDepth_ > 0) return;
  // In place and in order (a stable partition would take a scratch buffer).
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->finished) spare_.push_back(std::move(entries_[i]));
    else entries_[kept++] = std::move(entries_[i]);
  }
  entries_.resize(kept);
}

void RoutineScheduler::Clear() {
  for (auto& e : entries_)
    if (!e->finished) {
      if (e->root) e->root.destroy();
      e->finished = true;
      if (e->host && HostAlive(*e)) e->host->routineCount_ = 0;
    }
  entries_.clear();
  spare_.clear();
  live_ = 0;
}

RoutineHandle RoutineScheduler::Current() const {
  return runningStack_.empty() ? RoutineHandle{} : RoutineHandle{runningStack_.back()->id};
}

void RoutineScheduler::SetWait(std::coroutine_handle<> leaf, WaitKind kind, double until,
                               std::function<bool()> predicate) {
  if (runningStack_.empty()) {
    Debug::LogError("a routine waited outside StartCoroutine");
    return;
  }
  // The top is the routine running now: if A starts B, B's waits go to B's entry until B suspends
  // and is popped.
  Entry* e = runningStack_.back();
  e->leaf = leaf;
  e->wait = kind;
  e->until = until;
  // A wait set in frame 10 is due in frame 11 at the earliest, even for zero seconds.
  e->frame = Time::frameCount() + 1;
  e->predicate = std::move(predicate);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) {
  // At time 2.0 a wait of 0.5 stores 2.5 as an absolute end, so late frames do not lengthen it.
  RoutineScheduler::Get().SetWait(h, WaitKind::ScaledTime, Time::timeAsDouble() + seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) {
  RoutineScheduler::Get().SetWait(h, WaitKind::RealTime, Time::realtimeSinceStartupAsDouble() + seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) { RoutineScheduler::Get().SetWait(h, WaitKind::NextFrame); }
void WaitUntil::await_suspend(std::coroutine_handle<> h) {
  RoutineScheduler::Get().SetWait(h, WaitKind::Predicate, 0, predicate);
}
void ExternalWait::await_suspend(std::coroutine_handle<> h) {
  // Current names this routine only while it is on the running stack, so the handle for Wake is
  // taken now.
  routine_ = RoutineScheduler::Get().Current();
  RoutineScheduler::Get().SetWait(h, WaitKind::External);
}

}  // namespace engine
