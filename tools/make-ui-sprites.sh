#!/usr/bin/env bash
# Draws the pictures of the shared screens into the asset folder: the busy
# indicator's frames, the no-connection warning, rounded panels and buttons
# and the splash. Needs a C++ compiler and libpng (scripts/setup).
#
#   tools/make-ui-sprites.sh            # writes under assets/
#   tools/make-ui-sprites.sh OUT_DIR    # writes somewhere else
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/assets}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

c++ -std=c++20 -O2 -Wall -Wextra -o "$work/make_ui_sprites" "$root/tools/ui-sprites/make_ui_sprites.cpp" \
  $(pkg-config --cflags --libs libpng)
"$work/make_ui_sprites" "$out"
