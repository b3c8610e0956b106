// Replaces the global operator new of a benchmark program with a counting one.

#include "bench/support/Allocations.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_count{0};
std::atomic<bool> g_tracing{false};
thread_local bool t_inTrace = false;

// Appends n in decimal to line (no allocation: the hook runs inside operator new).
void AppendNumber(char* line, int& len, long long n) {
  char digits[24];
  int d = 0;
  if (n < 0) {
    line[len++] = '-';
    n = -n;
  }
  do {
    digits[d++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n && d < 24);
  while (d) line[len++] = digits[--d];
}

void AppendText(char* line, int& len, const char* text) {
  for (const char* p = text; *p && len < 80; ++p) line[len++] = *p;
}

// The call stack of one allocation to standard error, as addresses
// (addr2line -f -C -e PROGRAM turns them into functions and lines).
void Trace(std::size_t n) {
  if (t_inTrace) return;
  t_inTrace = true;
  void* frames[24];
  int depth = backtrace(frames, 24);
  char line[128];
  int len = 0;
  AppendText(line, len, "allocation of ");
  AppendNumber(line, len, static_cast<long long>(n));
  line[len++] = '\n';
  (void)!write(2, line, static_cast<size_t>(len));
  backtrace_symbols_fd(frames + 2, depth > 2 ? depth - 2 : 0, 2);
  t_inTrace = false;
}

void* Allocate(std::size_t n) {
  g_count.fetch_add(1, std::memory_order_relaxed);
  if (g_tracing.load(std::memory_order_relaxed)) Trace(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace tolvan::bench {
long long AllocationCount() { return g_count.load(std::memory_order_relaxed); }
void TraceAllocations(bool on) { g_tracing.store(on, std::memory_order_relaxed); }
void WriteTraceNote(const char* what, long long index, long long count) {
  char line[128];
  int len = 0;
  AppendText(line, len, what);
  line[len++] = ' ';
  AppendNumber(line, len, index);
  AppendText(line, len, ": ");
  AppendNumber(line, len, count);
  AppendText(line, len, " allocations\n");
  (void)!write(2, line, static_cast<size_t>(len));
}
bool AllocationTracingWanted() {
  static const bool wanted = [] {
    const char* v = std::getenv("TOLVAN_BENCH_TRACE_ALLOCATIONS");
    return v && *v && *v != '0';
  }();
  return wanted;
}
}  // namespace tolvan::bench

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
