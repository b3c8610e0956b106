#!/usr/bin/env bash
# Peak resident memory (maximum RSS, as /usr/bin/time reports it) of the
# game's programs, headless and in a window under a private Xvfb with Mesa's
# software renderer. Targets: headless 64 MB, window 200 MB.
#   bench/startup/peak-memory.sh [BUILD]      BUILD defaults to build/rel
# Each case runs on a fresh data folder (the embedded back end's first start
# included). Extra cases: PEAK_MEMORY_EXTRA='name|headless|command ...'.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/rel}" && pwd)"
run="$build/app/run/tolvan-run"
levels="$build/app/levels/tolvan-levels"
play="$build/bench/play/bench_play"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | where (headless or window) | command; DATA is replaced by a fresh folder.
cases=(
  "game, headless, 60 s of game time|headless|$run --headless --seconds 60 --seed 1 --log-level error --data-dir DATA"
  "every level autoplayed in one process|headless|$levels simulate --all --autoplay --seed 1 --data-dir DATA"
  "full game autoplayed, headless, 120 s|headless|$run --headless --autoplay --seconds 120 --seed 1 --log-level error --data-dir DATA"
  "game in the window, 600 frames|window|$run --frames 600 --seed 1 --log-level error --data-dir DATA"
  "full game autoplayed in the window, 1800 frames|window|$run --autoplay --frames 1800 --seed 1 --log-level error --data-dir DATA"
  "levels 1, 17, 30 autoplayed in the window|window|$play --benchmark_filter=BM_PlayedLevel/window:1"
  "every normal level autoplayed in the window, in one process|window|$play --benchmark_filter=BM_EveryLevel/window:1/warm:0"
)
if [ -n "${PEAK_MEMORY_EXTRA:-}" ]; then cases+=("$PEAK_MEMORY_EXTRA"); fi

xvfb_pid=""
start_xvfb() {
  [ -n "$xvfb_pid" ] && return 0
  local number_file="$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
  for _ in $(seq 1 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
  done
  display=":$(tr -d '\n' <"$number_file")"
}

printf '%-45s %-9s %s\n' "case" "where" "max RSS (MB)"
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name where command <<<"$c"
  n=$((n + 1))
  data="$work/data-$n"
  command="${command//DATA/$data}"
  env_prefix=(env -u DISPLAY -u WAYLAND_DISPLAY)
  if [ "$where" = window ]; then
    start_xvfb
    env_prefix=(env DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1)
  fi
  # shellcheck disable=SC2086
  "${env_prefix[@]}" /usr/bin/time -f '%M' -o "$work/rss" $command >/dev/null 2>"$work/err" || {
    echo "$name: failed (exit $?)" >&2
    tail -5 "$work/err" >&2
    continue
  }
  kb="$(tail -1 "$work/rss")"
  printf '%-45s %-9s %6.1f\n' "$name" "$where" "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')"
done
