#pragma once
// Counts heap allocations made through operator new in a benchmark program,
// so a benchmark can report "allocations per iteration" once warm.
//
// To find where a frame allocates, a benchmark may switch tracing on around
// the code it measures when TOLVAN_BENCH_TRACE_ALLOCATIONS=1 is set: every
// allocation then writes its call stack to standard error.

namespace tolvan::bench {
long long AllocationCount();
void TraceAllocations(bool on);
bool AllocationTracingWanted();
// Writes "<what> <index>: <count> allocations" to standard error without
// allocating (to mark where a traced frame ends).
void WriteTraceNote(const char* what, long long index, long long count);
}  // namespace tolvan::bench
