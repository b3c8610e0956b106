#!/usr/bin/env bash
# Load benchmark of the back end on its two stores (not part of ctest).
#
# In one run, with wrk, on this machine:
#   hello           bare "hello" servers of the same library and thread count (backend-bench-hello):
#                   the back end's own connection layer, and cpp-httplib's plain server
#   sqlite x1       tolvan-backend on a SQLite file
#   postgres x1     tolvan-backend on a PostgreSQL server started here for the run
#   postgres x4     four tolvan-backend processes on that one database, one wrk each, summed
# each measured on assets:balance (a read) and assets:exchange of 1 QVT (a balance change,
# spread over WALLETS wallets). Reports requests per second, the ratio balance / hello on
# SQLite, and the ratio four processes / one on PostgreSQL.
#
# Options (environment): CONNECTIONS (16, in all, split over the processes), DURATION (5s),
# WALLETS (16), BUILD (build/bench).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
connections="${CONNECTIONS:-16}"
duration="${DURATION:-5s}"
wallets="${WALLETS:-16}"
build="${BUILD:-$root/build/bench}"
bin="$build/app/backend/tolvan-backend"
login="$build/bench/backend/backend-bench-login"

command -v wrk >/dev/null || { echo "run-stores: wrk is not installed (scripts/setup installs it)" >&2; exit 1; }
pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$pgbin/initdb" ] || { echo "run-stores: the PostgreSQL server is not installed (scripts/setup)" >&2; exit 1; }

if ! { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DTOLVAN_BUILD_TESTS=OFF -DTOLVAN_BUILD_BENCH=ON >/dev/null; } ||
   ! cmake --build "$build" --target tolvan-backend backend-bench-login backend-bench-hello >/dev/null; then
  echo "run-stores: the build failed" >&2
  exit 1
fi

work="$(mktemp -d /tmp/tolvan-stores-XXXXXX)"
pids=()
pgrunning=""
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u tolvanpg -- "$@"; else "$@"; fi; }
stop_backends() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pids=()
}
cleanup() {
  stop_backends
  [ -n "$pgrunning" ] && as_pg "$pgbin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# A PostgreSQL server of this run: a Unix socket in its owner-only folder, a random password.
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
as_pg "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
  -o "-k $work/pg -c listen_addresses= -p 5432 -c max_connections=400" start >/dev/null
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

# wrk with tokens taken in turn from $work/tokens; prints requests per second.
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
rps_of() { awk '/^Requests\/sec:/ {print $2}'; }
measure() {  # measure METHOD ENDPOINT BODY PORT...: summed requests per second over the ports
  local method="$1" endpoint="$2" body="$3"
  shift 3
  local per=$((connections / $#)) files=() runs=()
  [ "$per" -ge 1 ] || per=1
  for port in "$@"; do
    local f="$work/wrk.$port"
    files+=("$f")
    TOKENS="$work/tokens" METHOD="$method" BODY="$body" \
      wrk -t1 -c"$per" -d"$duration" -s "$work/request.lua" "http://127.0.0.1:$port/api/v1/$endpoint" >"$f" &
    runs+=($!)
  done
  wait "${runs[@]}"
  local total=0
  for f in "${files[@]}"; do
    if grep -q "Non-2xx" "$f"; then echo "run-stores: refusals in $endpoint: $(grep Non-2xx "$f")" >&2; fi
    total="$(awk -v a="$total" -v b="$(rps_of <"$f")" 'BEGIN { printf "%.0f", a + b }')"
  done
  echo "$total"
}

# run_store NAME PROCESSES DB: starts the processes on one database and key folder, registers
# and credits the wallets, measures both requests.
declare -A results
run_store() {
  local name="$1" count="$2" db="$3" ports=()
  mkdir -p "$work/$name/keys"
  for i in $(seq 1 "$count"); do
    "$bin" --port 0 --data-dir "$work/$name/p$i" --key-dir "$work/$name/keys" --db "$db" --quiet \
      >"$work/$name/out$i" &
    pids+=($!)
    ports+=("$(wait_port "$work/$name/out$i")")
  done
  local key
  key="$("$bin" --data-dir "$work/$name/admin" --key-dir "$work/$name/keys" --db "$db" --print-public-key --quiet)"
  : >"$work/tokens"
  for _ in $(seq 1 "$wallets"); do
    read -r token address < <("$login" "${ports[0]}" "$key" --with-address)
    echo "$token" >>"$work/tokens"
    "$bin" --data-dir "$work/$name/admin" --key-dir "$work/$name/keys" --db "$db" --quiet \
      --credit "$address:QVT:100000000" >/dev/null
  done
  measure GET assets:balance "" "${ports[@]}" >/dev/null  # warm-up
  results["$name balance"]="$(measure GET assets:balance "" "${ports[@]}")"
  results["$name exchange"]="$(measure POST assets:exchange "from=QVT&amount=1&to=USDC" "${ports[@]}")"
  stop_backends
}

echo "run-stores: $(nproc) cores, $connections connections, $duration per run, $wallets wallets" >&2
hello_rps() {  # hello_rps [--plain]
  "$build/bench/backend/backend-bench-hello" "$@" >"$work/hello.out" &
  pids+=($!)
  local port
  port="$(wait_port "$work/hello.out")"
  wrk -t1 -c"$connections" -d2s "http://127.0.0.1:$port/hello" >/dev/null
  wrk -t1 -c"$connections" -d"$duration" "http://127.0.0.1:$port/hello" | rps_of
  stop_backends
}
hello="$(hello_rps)"
hello_plain="$(hello_rps --plain)"

run_store sqlite1 1 "$work/backend.sqlite"
run_store postgres1 1 "$(uri bench1)"
run_store postgres4 4 "$(uri bench4)"

printf '%-14s %14s %16s\n' "" "assets:balance" "assets:exchange"
printf '%-14s %14s %16s\n' "hello" "$hello" "-"
printf '%-14s %14s %16s\n' "hello plain" "$hello_plain" "-"
for n in sqlite1 postgres1 postgres4; do
  printf '%-14s %14s %16s\n' "$n" "${results[$n balance]}" "${results[$n exchange]}"
done
awk -v b="${results[sqlite1 balance]}" -v h="$hello" -v p="$hello_plain" \
    'BEGIN { printf "sqlite balance / hello = %.2f (goal >= 0.8), / hello plain = %.2f\n", b / h, b / p }'
awk -v a="${results[postgres4 balance]}" -v b="${results[postgres1 balance]}" \
    -v c="${results[postgres4 exchange]}" -v d="${results[postgres1 exchange]}" \
    'BEGIN { printf "postgres four / one: balance %.2f, exchange %.2f (goal >= 2.5 on 8+ cores)\n", a / b, c / d }'
