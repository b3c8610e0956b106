#!/usr/bin/env bash
# Load benchmark of the back end on its two stores (not part of ctest). Prints requests per
# second and the two figures of merit:
#
#   sqlite balance / hello   assets:balance on SQLite against a bare cpp-httplib server
#                            answering "hello" with the same thread count (backend-bench-hello
#                            --plain; goal >= 0.8); the back end's own connection layer with a
#                            /hello route is measured beside it.
#   postgres four / one      assets:balance and assets:exchange (1 QVT, a balance change) with
#                            four processes on one PostgreSQL database against one process
#                            (goal >= 2.5 on a machine of at least 8 idle cores).
#
# Every figure is measured ROUNDS times, interleaved: all servers run at once and each round
# measures each of them in turn, so a change in the machine's other load touches all of them
# alike. The ratios are taken within each round; the medians are printed, with the cores the
# servers, PostgreSQL and wrk kept busy. wrk runs on cores of its own (the last third,
# taskset), the servers and PostgreSQL on the others. On a machine busy with other work, run
# the script under `chrt -f 1` (root): its processes then take a core as soon as they wake,
# as on an idle machine, instead of queueing behind the other work at every request.
#
# The PostgreSQL processes are deployment slices: PG_THREADS serving threads each (so at most
# that many database connections), driven by one wrk of PG_CONNECTIONS connections each with
# wallets of their own (WALLETS per process), so four processes get four times the offered
# load and the ratio tells how far the shared database lets the processes scale. A slice is
# small (2 threads) so that four of them, with PostgreSQL's share, fit the servers' cores of
# a 15-core machine: one process of 2 threads keeps about 2 cores busy (itself and PostgreSQL).
#
# Options (environment): ROUNDS (3), DURATION (4s per measurement), CONNECTIONS (16, for the
# SQLite and hello servers), PG_THREADS (2), PG_CONNECTIONS (4), WALLETS (16), BUILD
# (build/bench). The whole run takes about two minutes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
rounds="${ROUNDS:-3}"
duration="${DURATION:-4s}"
connections="${CONNECTIONS:-16}"
pg_threads="${PG_THREADS:-2}"
pg_connections="${PG_CONNECTIONS:-4}"
wallets="${WALLETS:-16}"
build="${BUILD:-$root/build/bench}"
bin="$build/app/backend/tolvan-backend"
login="$build/bench/backend/backend-bench-login"
hello="$build/bench/backend/backend-bench-hello"

command -v wrk >/dev/null || { echo "run-stores: wrk is not installed (scripts/setup installs it)" >&2; exit 1; }
pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$pgbin/initdb" ] || { echo "run-stores: the PostgreSQL server is not installed (scripts/setup)" >&2; exit 1; }

if ! { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DTOLVAN_BUILD_TESTS=OFF -DTOLVAN_BUILD_BENCH=ON >/dev/null; } ||
   ! cmake --build "$build" --target tolvan-backend backend-bench-login backend-bench-hello >/dev/null; then
  echo "run-stores: the build failed" >&2
  exit 1
fi

# Cores: wrk on the last third (it takes about a third of the processor time of a run),
# everything else on the rest (no pinning below 4 cores).
cores="$(nproc)"
if [ "$cores" -ge 4 ]; then
  wrk_cores=$((cores / 3))
  on_servers=(taskset -c "0-$((cores - wrk_cores - 1))")
  on_wrk=(taskset -c "$((cores - wrk_cores))-$((cores - 1))")
else
  wrk_cores=1
  on_servers=()
  on_wrk=()
fi

work="$(mktemp -d /tmp/tolvan-stores-XXXXXX)"
pids=()
pgrunning=""
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u tolvanpg -- "$@"; else "$@"; fi; }
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  [ -n "$pgrunning" ] && as_pg "$pgbin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
echo "run-stores: $cores cores (wrk on $wrk_cores), load average $load_before; $rounds rounds of $duration;" \
  "SQLite and hello: $connections connections; PostgreSQL: $pg_threads threads and $pg_connections connections" \
  "per process" >&2

# A PostgreSQL server of this run: a Unix socket in its owner-only folder, a random password,
# the default durability (every commit flushed).
chmod 711 "$work"  # the server's user passes through to its own folder below
mkdir -m 700 "$work/pg"
if [ "$(id -u)" -eq 0 ]; then
  id tolvanpg >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin tolvanpg
  chown tolvanpg: "$work/pg"
fi
password="$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')"
(umask 077; printf '%s\n' "$password" >"$work/pg/pw")
[ "$(id -u)" -eq 0 ] && chown tolvanpg: "$work/pg/pw"
as_pg "$pgbin/initdb" -D "$work/pg/data" -U tolvan --auth=scram-sha-256 --pwfile="$work/pg/pw" --no-locale \
  -E UTF8 >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log" >&2; exit 1; }
rm -f "$work/pg/pw"
as_pg "${on_servers[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
  -o "-k $work/pg -c listen_addresses= -p 5432 -c max_connections=200" start >/dev/null
pgrunning=1
export PGPASSWORD="$password"  # the programs read it from here, never from their command line
uri() { echo "postgresql://tolvan@/$1?host=$work/pg&port=5432"; }
for db in bench1 bench4; do "$pgbin/createdb" -h "$work/pg" -p 5432 -U tolvan "$db"; done

wait_port() {  # wait_port FILE: the port the program printed
  local port=""
  for _ in $(seq 1 200); do
    port="$(sed -n 's/.* port \([0-9][0-9]*\)$/\1/p' "$1" | head -n 1)"
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "run-stores: a server did not start ($1)" >&2; exit 1; }
  echo "$port"
}

# wrk takes the tokens of its file in turn.
cat >"$work/request.lua" <<'LUA'
local tokens, i = {}, 0
for line in io.lines(os.getenv("TOKENS")) do tokens[#tokens + 1] = line end
local method, body = os.getenv("METHOD"), os.getenv("BODY")
request = function()
  i = i % #tokens + 1
  local headers = { authorization = tokens[i] }
  if method == "POST" then headers["Content-Type"] = "application/x-www-form-urlencoded" end
  return wrk.format(method, nil, headers, method == "POST" and body or nil)
end
LUA

# Processor time, in clock ticks, of the given processes (all their threads) and of the
# PostgreSQL server's processes.
declare -A pid_of
ticks() { for p in "$@"; do [ -r "/proc/$p/stat" ] && sed 's/.*) //' "/proc/$p/stat"; done | awk '{ t += $12 + $13 } END { print t + 0 }'; }
pg_pids() { local m; m="$(head -n 1 "$work/pg/data/postmaster.pid")"; echo "$m" $(pgrep -P "$m"); }
hz="$(getconf CLK_TCK)"

# measure NAME ENDPOINT CONNECTIONS TARGET...: one wrk per target at once, requests per
# second summed into $work/NAME (one line per round), and the cores the servers, PostgreSQL
# and wrk kept busy meanwhile into $work/NAME.cores. A target is PORT (the hello route) or
# PORT:TOKENFILE. ENDPOINT is "hello", "balance" or "exchange".
measure() {
  local name="$1" endpoint="$2" conns="$3"
  shift 3
  local threads=1 outs=() runs=() servers=()
  for target in "$@"; do servers+=("${pid_of[${target%%:*}]}"); done
  local pg_before server_before started
  pg_before="$(ticks $(pg_pids))"
  server_before="$(ticks "${servers[@]}")"
  started="$(date +%s.%N)"
  [ "$#" -eq 1 ] && threads="$wrk_cores"
  [ "$threads" -le "$conns" ] || threads="$conns"
  for target in "$@"; do
    local port="${target%%:*}" out="$work/wrk.$name.${target%%:*}"
    outs+=("$out")
    local timed=(/usr/bin/time -f "%U %S" -o "$out.cpu")
    case "$endpoint" in
      hello) "${timed[@]}" "${on_wrk[@]}" wrk -t"$threads" -c"$conns" -d"$duration" "http://127.0.0.1:$port/hello" >"$out" & ;;
      balance)
        TOKENS="${target#*:}" METHOD=GET BODY="" "${timed[@]}" "${on_wrk[@]}" wrk -t"$threads" -c"$conns" -d"$duration" \
          -s "$work/request.lua" "http://127.0.0.1:$port/api/v1/assets:balance" >"$out" & ;;
      exchange)
        TOKENS="${target#*:}" METHOD=POST BODY="from=QVT&amount=1&to=USDC" "${timed[@]}" "${on_wrk[@]}" wrk -t"$threads" \
          -c"$conns" -d"$duration" -s "$work/request.lua" "http://127.0.0.1:$port/api/v1/assets:exchange" >"$out" & ;;
    esac
    runs+=($!)
  done
  wait "${runs[@]}"
  local elapsed server_ticks pg_ticks wrk_seconds total=0
  elapsed="$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')"
  server_ticks=$(($(ticks "${servers[@]}") - server_before))
  pg_ticks=$(($(ticks $(pg_pids)) - pg_before))
  wrk_seconds="$(cat "${outs[@]/%/.cpu}" | awk '{ t += $1 + $2 } END { print t + 0 }')"
  for out in "${outs[@]}"; do
    if grep -q "Non-2xx" "$out"; then echo "run-stores: refusals in $name: $(grep Non-2xx "$out")" >&2; fi
    total="$(awk -v a="$total" -v b="$(awk '/^Requests\/sec:/ {print $2}' "$out")" 'BEGIN { printf "%.0f", a + b }')"
  done
  echo "$total" >>"$work/$name"
  awk -v s="$server_ticks" -v p="$pg_ticks" -v w="$wrk_seconds" -v e="$elapsed" -v hz="$hz" \
    'BEGIN { printf "%.1f %.1f %.1f\n", s / hz / e, p / hz / e, w / e }' >>"$work/$name.cores"
}

# start NAME ARGS...: starts a program (on the servers' cores); its port into $port.
start() {
  local name="$1"
  shift
  "${on_servers[@]}" "$@" >"$work/$name.out" &
  local pid=$!  # taskset runs the program in its own process
  pids+=("$pid")
  port="$(wait_port "$work/$name.out")"
  pid_of[$port]="$pid"
}

# backend NAME DB KEYS [--threads N]: a tolvan-backend process on DB with the key folder KEYS.
backend() {
  local name="$1" db="$2" keys="$3"
  shift 3
  start "$name" "$bin" --port 0 --data-dir "$work/$name" --key-dir "$keys" --db "$db" --quiet "$@"
}

# wallets PORT DB KEYS FILE: registers $wallets wallets at PORT, credits each with QVT, and
# writes their tokens to FILE.
wallets() {
  local port="$1" db="$2" keys="$3" file="$4" key
  key="$("$bin" --data-dir "$work/admin" --key-dir "$keys" --db "$db" --print-public-key --quiet)"
  "$login" "$port" "$key" --with-address --count "$wallets" >"$file.both"
  cut -d' ' -f1 "$file.both" >"$file"
  cut -d' ' -f2 "$file.both" | xargs -P 4 -I{} "$bin" --data-dir "$work/admin" --key-dir "$keys" --db "$db" \
    --quiet --credit "{}:QVT:100000000" >/dev/null
}

start hello_plain "$hello" --plain
hello_plain="$port"
start hello_own "$hello"
hello_own="$port"

sqlite_db="$work/backend.sqlite"
mkdir -p "$work/sqlite_keys"
backend sqlite "$sqlite_db" "$work/sqlite_keys"
sqlite="$port"
wallets "$sqlite" "$sqlite_db" "$work/sqlite_keys" "$work/sqlite.tokens"

mkdir -p "$work/pg1_keys" "$work/pg4_keys"
backend pg1 "$(uri bench1)" "$work/pg1_keys" --threads "$pg_threads"
pg1="$port"
wallets "$pg1" "$(uri bench1)" "$work/pg1_keys" "$work/pg1.tokens"
pg4=()
for i in 1 2 3 4; do
  backend "pg4_$i" "$(uri bench4)" "$work/pg4_keys" --threads "$pg_threads"
  pg4+=("$port")
done
for i in 1 2 3 4; do wallets "${pg4[$((i - 1))]}" "$(uri bench4)" "$work/pg4_keys" "$work/pg4_$i.tokens"; done
pg4_targets=()
for i in 1 2 3 4; do pg4_targets+=("${pg4[$((i - 1))]}:$work/pg4_$i.tokens"); done

# Warm-up: connections opened, statements prepared, caches filled.
(duration=1s
 measure warm hello "$connections" "$hello_plain"
 measure warm hello "$connections" "$hello_own"
 measure warm balance "$connections" "$sqlite:$work/sqlite.tokens"
 measure warm balance "$pg_connections" "$pg1:$work/pg1.tokens"
 measure warm balance "$pg_connections" "${pg4_targets[@]}")

for round in $(seq 1 "$rounds"); do
  measure hello_plain hello "$connections" "$hello_plain"
  measure sqlite_balance balance "$connections" "$sqlite:$work/sqlite.tokens"
  measure hello_own hello "$connections" "$hello_own"
  measure sqlite_exchange exchange "$connections" "$sqlite:$work/sqlite.tokens"
  measure pg1_balance balance "$pg_connections" "$pg1:$work/pg1.tokens"
  measure pg4_balance balance "$pg_connections" "${pg4_targets[@]}"
  measure pg1_exchange exchange "$pg_connections" "$pg1:$work/pg1.tokens"
  measure pg4_exchange exchange "$pg_connections" "${pg4_targets[@]}"
  echo "run-stores: round $round of $rounds done" >&2
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
row() {  # row LABEL NAME: the rounds, their median, and the median cores busy
  printf '%-28s' "$1"
  tr '\n' ' ' <"$work/$2" | awk '{ for (i = 1; i <= NF; ++i) printf " %8s", $i }'
  printf '   median %8s   cores: server %4s  postgres %4s  wrk %4s\n' "$(median <"$work/$2")" \
    "$(cut -d' ' -f1 "$work/$2.cores" | median)" "$(cut -d' ' -f2 "$work/$2.cores" | median)" \
    "$(cut -d' ' -f3 "$work/$2.cores" | median)"
}
ratio() {  # ratio A B: the median over the rounds of A / B
  paste -d' ' "$work/$1" "$work/$2" | awk '{ printf "%.3f\n", $1 / $2 }' | median
}

echo "requests per second, round by round:"
row "hello (plain cpp-httplib)" hello_plain
row "hello (own connections)" hello_own
row "sqlite assets:balance" sqlite_balance
row "sqlite assets:exchange" sqlite_exchange
row "postgres x1 assets:balance" pg1_balance
row "postgres x4 assets:balance" pg4_balance
row "postgres x1 assets:exchange" pg1_exchange
row "postgres x4 assets:exchange" pg4_exchange
printf 'sqlite balance / hello plain = %.2f (goal >= 0.8); / hello own connections = %.2f\n' \
  "$(ratio sqlite_balance hello_plain)" "$(ratio sqlite_balance hello_own)"
printf 'postgres four / one: balance %.2f, exchange %.2f (goal >= 2.5 on 8+ idle cores)\n' \
  "$(ratio pg4_balance pg1_balance)" "$(ratio pg4_exchange pg1_exchange)"
echo "load average: before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"
