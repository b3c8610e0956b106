#!/usr/bin/env bash
# Draws the pictures of the chain screens into the asset folder: the creature
# layer sprites TOLVAN/<layer>/<value>, the coin, potion and community icons,
# and the buttons, panels, bars and tags of the NFT_* templates. The creature
# drawing is the back end's own (backend/Images.cpp, backend/Art*.cpp), so the pictures it
# serves and the ones the game composes are one family. Needs a C++ compiler
# and libpng (scripts/setup).
#
#   tools/make-chain-art.sh            # writes under assets/
#   tools/make-chain-art.sh OUT_DIR    # writes somewhere else
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/assets}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

c++ -std=c++20 -O2 -Wall -Wextra -I"$root" -o "$work/make_chain_art" \
  "$root/tools/chain-art/make_chain_art.cpp" "$root/backend/Images.cpp" \
  "$root/backend/ArtCanvas.cpp" "$root/backend/ArtTolvan.cpp" \
  $(pkg-config --cflags --libs libpng)
"$work/make_chain_art" "$out"
