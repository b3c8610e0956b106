#!/usr/bin/env bash
# Runs a window benchmark (bench_render, bench_play, bench_startup) in a
# private Xvfb with Mesa's software renderer (the machine the frame-time
# goals are set for). Xvfb picks a free display itself. Arguments after the
# program go to it, e.g. --benchmark_repetitions=3.
#   bench/render/run-under-xvfb.sh build/rel/bench/render/bench_render
set -euo pipefail
program="${1:?path of the benchmark program}"
shift
number_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 1 100); do
  [ -s "$number_file" ] && break
  sleep 0.1
done
display="$(tr -d '\n' <"$number_file")"
if [ -z "$display" ]; then
  echo "run-under-xvfb: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 "$program" "$@"
