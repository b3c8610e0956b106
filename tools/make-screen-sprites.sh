#!/usr/bin/env bash
# Draws the pictures of the screens between levels (skin shop, settings,
# lottery, challenges, end groups, museum) into the asset folder. Needs a
# C++ compiler and libpng (scripts/setup).
#
#   tools/make-screen-sprites.sh            # writes under assets/
#   tools/make-screen-sprites.sh OUT_DIR    # writes somewhere else
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/assets}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

c++ -std=c++20 -O2 -Wall -Wextra -o "$work/make_screen_sprites" "$root/tools/screen-sprites/make_screen_sprites.cpp" \
  $(pkg-config --cflags --libs libpng)
"$work/make_screen_sprites" "$out"
