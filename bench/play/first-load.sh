#!/usr/bin/env bash
# The first level load of a process (LoadLevel and the level's first frame),
# headless and in the window: BM_FirstLevelLoad alone in RUNS fresh
# processes each (default 7), under a private Xvfb with Mesa's software
# renderer, without and with GameLevelMgr::Preload done first (as a boot does
# while its opening screen shows); prints every process's figure and the
# median. Target: 16.7 ms.
#   bench/play/first-load.sh [BUILD] [RUNS]     BUILD defaults to build/rel
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/rel}" && pwd)"
runs="${2:-7}"
program="$build/bench/play/bench_play"
for preload in 0 1; do
  for window in 0 1; do
    figures=()
    for _ in $(seq 1 "$runs"); do
      line="$("$root/bench/render/run-under-xvfb.sh" "$program" \
        --benchmark_filter="BM_FirstLevelLoad/window:$window/level:1/preload:$preload/" 2>/dev/null | grep BM_FirstLevelLoad)"
      ms="$(sed -n 's/.*load_ms=\([0-9.]*\).*/\1/p' <<<"$line")"
      figures+=("$ms")
    done
    median="$(printf '%s\n' "${figures[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
    echo "window:$window preload:$preload first load (ms): ${figures[*]}; median $median"
  done
done
