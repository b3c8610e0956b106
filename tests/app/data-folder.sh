#!/bin/sh
# data-folder.sh TOLVAN_RUN WORK_DIR [TOLVAN_LEVELS]
# The data folder as a user meets it: one that cannot be made stops the game
# with status 2 and a line naming the folder and what to set; a second game
# on a folder in use stops with status 1 and says so; the first game goes on,
# and the level tools still read the folder (they lock it only to write).
run="$1"; work="$2"; levels="$3"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; [ -n "$first" ] && kill "$first" 2>/dev/null; exit 1; }

# expect STATUS TEXT [ENV...] -- ARGS...: runs the game under env -i plus
# the given variables and checks its status and standard error.
expect() {
  want="$1"; text="$2"; shift 2
  vars=""
  while [ "$1" != "--" ]; do vars="$vars $1"; shift; done
  shift
  # shellcheck disable=SC2086
  err=$(env -i PATH="$PATH" $vars "$run" --headless --frames 2 --backend none "$@" 2>&1 >/dev/null)
  got=$?
  [ "$got" -eq "$want" ] || fail "status $got, expected $want: $err"
  case "$err" in *"$text"*) ;; *) fail "standard error lacks '$text': $err" ;; esac
  lines=$(printf '%s\n' "$err" | grep -c 'tolvan-run:')
  [ "$lines" -eq 1 ] || fail "expected one line of its own: $err"
}

touch "$work/file"
expect 2 "$work/file" -- --data-dir "$work/file"
expect 2 "pass --data-dir" -- --data-dir "$work/file"
expect 2 "$work/file/xdg/tolvan-run" XDG_DATA_HOME="$work/file/xdg" --
expect 2 "set XDG_DATA_HOME" HOME="$work/file/home" --
expect 2 "neither XDG_DATA_HOME nor HOME is set" --

# A new folder is private.
"$run" --headless --frames 2 --backend none --log-level none --data-dir "$work/new/tolvan-run" || fail "a fresh folder"
[ "$(stat -c %a "$work/new/tolvan-run")" = 700 ] || fail "the folder is $(stat -c %a "$work/new/tolvan-run"), not 700"
[ "$(stat -c %a "$work/new/tolvan-run/log.txt")" = 600 ] || fail "log.txt is not 600"

# Two games, one folder.
data="$work/shared"
"$run" --headless --seconds 100000 --backend none --log-level none --data-dir "$data" &
first=$!
i=0
while flock -n "$data/tolvan-run.lock" true 2>/dev/null || [ ! -e "$data/tolvan-run.lock" ]; do
  i=$((i + 1)); [ $i -gt 500 ] && fail "the first game never took the folder"
  kill -0 "$first" 2>/dev/null || fail "the first game ended early"
  sleep 0.02
done
expect 1 "$data is in use by another program (process $first)" -- --data-dir "$data"
if [ -n "$levels" ]; then
  "$levels" validate --data-dir "$data" >/dev/null || fail "tolvan-levels could not read a folder in use"
fi
kill -0 "$first" 2>/dev/null || fail "the first game stopped"
kill "$first"; wait "$first"; first=""
"$run" --headless --frames 2 --backend none --log-level none --data-dir "$data" || fail "the folder is free again"
# Distinct folders run side by side.
"$run" --headless --seconds 100000 --backend none --log-level none --data-dir "$work/one" &
first=$!
sleep 0.2
"$run" --headless --frames 2 --backend none --log-level none --data-dir "$work/two" || fail "a second folder"
kill "$first"; wait "$first"; first=""
exit 0
