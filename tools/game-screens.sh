#!/usr/bin/env bash
# Takes the screenshots of the main screen, a running frame and both result
# panels from the real window under Xvfb and writes them to docs/screens/:
#   MainUI.png, MainUI-running.png, SucceedUI.png  (the window test's own pictures)
#   FailUI.png                                      (a run held against the right edge, on a level that loses it)
# Needs a built tree (default build/dev) and Xvfb, xdotool and ImageMagick
# (scripts/setup).
#
#   tools/game-screens.sh [BUILD_DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/dev}"
out="$root/docs/screens"
mkdir -p "$out"

TOLVAN_SCREENS_OUT="$out" "$build/tests/integration/tests_integration" \
  --gtest_filter='WindowPlayTest.*' --gtest_brief=1

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
export LIBGL_ALWAYS_SOFTWARE=1

# Level 24 is nearly always lost by a squad held against the right edge; try
# a few times, since the track's groups and the window's frame times differ
# from run to run.
for attempt in 1 2 3; do
  rm -rf "$work/data"
  "$build/app/run/tolvan-run" --assets "$root/assets" --data-dir "$work/data" --backend none \
    --level 24 --log-level error > /dev/null 2>&1 &
  game_pid=$!
  win=""
  for _ in $(seq 100); do
    win="$(xdotool search --name 'Tolvan Run' 2>/dev/null | head -1 || true)"
    [ -n "$win" ] && grep -q "levelID  24" "$work/data/log.txt" 2>/dev/null && break
    sleep 0.2
  done
  sleep 1
  xdotool mousemove --window "$win" 270 780 click 1
  sleep 0.3
  xdotool mousemove --window "$win" 270 600 mousedown 1 mousemove --window "$win" 400 600 mousemove --window "$win" 530 600
  result=""
  for i in $(seq 1200); do
    if grep -q '"Fail"' "$work/data/analytics.jsonl" 2>/dev/null; then result=fail; break; fi
    if grep -q '"Complete"' "$work/data/analytics.jsonl" 2>/dev/null; then result=win; break; fi
    # After 15 s the finger comes up and taps now and then: a lottery
    # machine on the track waits for a tap.
    [ "$i" -eq 150 ] && xdotool mouseup 1
    [ "$i" -gt 150 ] && [ $((i % 10)) -eq 0 ] && xdotool click 1
    sleep 0.1
  done
  xdotool mouseup 1 || true
  if [ "$result" = fail ]; then
    sleep 0.8
    import -window "$win" "$out/FailUI.png"
    echo "docs/screens/FailUI.png written"
  fi
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  [ "$result" = fail ] && exit 0
done
echo "game-screens: no lost run in three attempts; FailUI.png left as it was" >&2
exit 1
