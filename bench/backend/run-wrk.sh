#!/usr/bin/env bash
# Load benchmark of the development back end (not part of ctest).
#
# Builds tolvan-backend (Release), starts it on a free port with a fresh data folder, registers
# one wallet, then measures with wrk, in the same run against the same server:
#   1. server:status   (the cheapest endpoint: no token, no database)
#   2. assets:balance  (token check + balance query, the endpoint every chain screen uses)
# and reports requests per second of both, their ratio (goal >= 0.5) and p99 latencies.
#
# Options (environment): CONNECTIONS (16), DURATION (10s), THREADS (4), BUILD (build/bench).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
connections="${CONNECTIONS:-16}"
duration="${DURATION:-10s}"
threads="${THREADS:-4}"
build="${BUILD:-$root/build/bench}"

command -v wrk >/dev/null || { echo "run-wrk: wrk is not installed (scripts/setup installs it)" >&2; exit 1; }

buildlog="$(mktemp)"
if ! { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DTOLVAN_BUILD_TESTS=OFF -DTOLVAN_BUILD_BENCH=ON; } >"$buildlog" 2>&1 ||
   ! cmake --build "$build" --target tolvan-backend backend-bench-login >>"$buildlog" 2>&1; then
  cat "$buildlog" >&2
  rm -f "$buildlog"
  echo "run-wrk: the build failed" >&2
  exit 1
fi
rm -f "$buildlog"

data="$(mktemp -d)"
out="$(mktemp)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$data" "$out"
}
trap cleanup EXIT

"$build/app/backend/tolvan-backend" --port 0 --data-dir "$data" --quiet >"$out" &
pid=$!
port=""
for _ in $(seq 1 200); do
  port="$(sed -n 's/.* port \([0-9][0-9]*\)$/\1/p' "$out" | head -n 1)"
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "run-wrk: the back end did not start" >&2; exit 1; }

key="$("$build/app/backend/tolvan-backend" --data-dir "$data" --print-public-key --quiet)"
token="$("$build/bench/backend/backend-bench-login" "$port" "$key")"
base="http://127.0.0.1:$port/api/v1"

run() {  # run NAME URL [wrk options...]
  local name="$1" url="$2"
  shift 2
  local result
  result="$(wrk -t"$threads" -c"$connections" -d"$duration" --latency "$@" "$url")"
  local rps p99 errors
  rps="$(awk '/^Requests\/sec:/ {print $2}' <<<"$result")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$result")"
  errors="$(awk '/Non-2xx or 3xx responses:/ {print $5}' <<<"$result")"
  printf '%-16s %12s req/s   p99 %9s   non-2xx %s\n' "$name" "$rps" "$p99" "${errors:-0}" >&2
  echo "$rps"
}

echo "run-wrk: $(nproc) cores, wrk -t$threads -c$connections -d$duration, back end on port $port" >&2
wrk -t"$threads" -c"$connections" -d2s "$base/server:status" >/dev/null  # warm-up
status_rps="$(run "server:status" "$base/server:status")"
balance_rps="$(run "assets:balance" "$base/assets:balance" -H "authorization: $token")"
ratio="$(awk -v a="$balance_rps" -v b="$status_rps" 'BEGIN { printf "%.2f", a / b }')"
echo "ratio assets:balance / server:status = $ratio (goal >= 0.5)" >&2
awk -v r="$ratio" 'BEGIN { exit (r >= 0.5) ? 0 : 1 }' || { echo "run-wrk: below the goal" >&2; exit 1; }
