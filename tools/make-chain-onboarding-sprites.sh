#!/usr/bin/env bash
# Draws the pictures of the start-up and account screens of the chain layer
# into the asset folder: the 30 frames of the opening animation and the
# icons of the onboarding, notice, hub and account screens. Needs a C++
# compiler and libpng (scripts/setup).
#
#   tools/make-chain-onboarding-sprites.sh            # writes under assets/
#   tools/make-chain-onboarding-sprites.sh OUT_DIR    # writes somewhere else
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/assets}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

c++ -std=c++20 -O2 -Wall -Wextra -o "$work/make_onboarding_sprites" \
  "$root/tools/chain-onboarding-sprites/make_onboarding_sprites.cpp" $(pkg-config --cflags --libs libpng)
"$work/make_onboarding_sprites" "$out"
