#pragma once
// Counts heap allocations made through operator new in a benchmark program,
// so a benchmark can report "allocations per iteration" once warm.

namespace tolvan::bench {
long long AllocationCount();
}  // namespace tolvan::bench
