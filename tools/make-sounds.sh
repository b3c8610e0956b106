#!/usr/bin/env bash
# Synthesises the game's sound clips into assets/Sound/ with sox: short
# effects and two background loops. Every clip is 22050 Hz, mono, 16-bit
# WAV (the steps in between are kept as float, so nothing clips on the way). The loops are built note by note with sample-exact lengths, and
# every note fades out to silence inside its own slot, so the end of a loop
# meets its start without a click.
#
#   tools/make-sounds.sh            # writes assets/Sound/*.wav
#   tools/make-sounds.sh OUT_DIR    # writes somewhere else
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/assets/Sound}"
command -v sox >/dev/null || { echo "make-sounds: sox is not installed (scripts/setup installs it)" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The same clips on every run: fixed random numbers (noise), no dither.
export SOX_OPTS="-R -D"
R=22050
gen() { sox -r "$R" -c 1 -n -e floating-point -b 32 "$@"; }   # gen OUT.wav EFFECTS...
tmp() { mktemp -p "$work" --suffix=.wav; }

# A decaying note of `len` samples: a 20-sample rise, then a fade to silence.
note() { # out wave pitch len gain
  gen "$1" synth "${4}s" "$2" "$3" fade l 20s "${4}s" "$(( $4 - 20 ))s" gain "$5"
}
# A soft sustained note (pads): half-sine rise and fall.
pad() { # out wave pitch len gain
  gen "$1" synth "${4}s" "$2" "$3" fade h "$(( $4 / 4 ))s" "${4}s" "$(( $4 / 3 ))s" gain "$5"
}
rest() { gen "$1" trim 0 "${2}s"; }

# voice OUT KIND WAVE GAIN SLOT TOKEN... : one line of music. A token is a
# pitch or "-" (rest), optionally ":k" for k slots long.
voice() {
  local dest=$1 kind=$2 wave=$3 gain=$4 slot=$5
  shift 5
  local parts=()
  for tok in "$@"; do
    local pitch="${tok%%:*}" k=1
    [[ "$tok" == *:* ]] && k="${tok##*:}"
    local len=$(( slot * k )) f
    f="$(tmp)"
    if [ "$pitch" = "-" ]; then rest "$f" "$len"; else "$kind" "$f" "$wave" "$pitch" "$len" "$gain"; fi
    parts+=("$f")
  done
  sox "${parts[@]}" "$dest"
}

# A drum hit of `len` samples followed by silence up to `slot`.
hit() { # out slot len effects...
  local dest=$1 slot=$2 len=$3
  shift 3
  gen "$dest" "$@" fade l 0 "${len}s" "${len}s" pad 0 "$(( slot - len ))s"
}
drums() { # out slot pattern   (k kick, h hat, - rest)
  local dest=$1 slot=$2 pattern=$3 parts=() f
  local kick hat quiet
  kick="$(tmp)"; hat="$(tmp)"; quiet="$(tmp)"
  hit "$kick" "$slot" 1800 synth 1800s sine 140:45 gain -9
  hit "$hat" "$slot" 500 synth 500s whitenoise highpass 7000 gain -16
  rest "$quiet" "$slot"
  for ((i = 0; i < ${#pattern}; i++)); do
    case "${pattern:i:1}" in k) parts+=("$kick") ;; h) parts+=("$hat") ;; *) parts+=("$quiet") ;; esac
  done
  sox "${parts[@]}" "$dest"
}

finish() { # in out [level]
  sox "$1" -e signed-integer -b 16 "$2" norm "${3:--3}"
}

# ---------------------------------------------------------------- loops
# 120 beats a minute: an eighth note is 5512 samples; 32 eighths (4 bars).
E=5512

# "bgm": the run. C  G  Am  F, a bouncing bass, an arpeggio and a hook.
bass="$(tmp)"; arp="$(tmp)"; lead="$(tmp)"; beat="$(tmp)"
voice "$bass" note triangle -6 "$E" \
  C3:2 C3 G2 C3:2 E3 G2   G2:2 G2 D3 G2:2 B2 D3   A2:2 A2 E3 A2:2 C3 E3   F2:2 F2 C3 F2:2 A2 C3
voice "$arp" note triangle -14 "$E" \
  C5 E5 G5 E5 C5 E5 G5 C6   B4 D5 G5 D5 B4 D5 G5 B5   A4 C5 E5 C5 A4 C5 E5 A5   A4 C5 F5 C5 A4 C5 F5 A5
hook="$(tmp)"
voice "$hook" note square -20 "$E" \
  E5:2 G5:2 C6:3 -   D5:2 G5:2 B5:3 -   C5:2 E5:2 A5:2 G5:2   F5:2 A5 G5 F5:2 E5 D5
sox "$hook" "$lead" lowpass 2500
drums "$beat" "$E" "khkhkhkhkhkhkhkhkhkhkhkhkhkhkhkh"
mix="$(tmp)"
sox -m "$bass" "$arp" "$lead" "$beat" "$mix"
finish "$mix" "$out/bgm.wav" -4

# "bgm2": waiting for the tap. Am  F  C  G, slow pads and a music-box line.
pads="$(tmp)"; bell="$(tmp)"; low="$(tmp)"
padA="$(tmp)"; padB="$(tmp)"; padC="$(tmp)"
voice "$padA" pad sine -10 "$E" A3:8 F3:8 G3:8 G3:8
voice "$padB" pad sine -12 "$E" C4:8 A3:8 C4:8 B3:8
voice "$padC" pad sine -14 "$E" E4:8 C4:8 E4:8 D4:8
sox -m "$padA" "$padB" "$padC" "$pads"
voice "$bell" note sine -8 "$E" \
  E5:2 A5:2 C6:2 B5:2   A5:2 F5:2 C5:2 -:2   G5:2 E5:2 C5:2 E5:2   D5:2 G5:2 B5:2 D6:2
voice "$low" note triangle -10 "$E" A2:4 E3:4 F2:4 C3:4 C3:4 G2:4 G2:4 D3:4
mix="$(tmp)"
sox -m "$pads" "$bell" "$low" "$mix"
finish "$mix" "$out/bgm2.wav" -5

# -------------------------------------------------------------- effects
s() { echo "$(( $1 * R / 1000 ))"; }  # milliseconds to samples

# "pickDiamond": a bright two-note sparkle.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"
note "$a" triangle E6 "$(s 70)" -4
note "$b" triangle B6 "$(s 260)" -4
sox "$a" "$b" "$c" reverb 30 50 40
finish "$c" "$out/pickDiamond.wav"

# "jiabei": the squad grows - a quick rising major arpeggio.
a="$(tmp)"
voice "$a" note triangle -4 "$(s 80)" C5 E5 G5 C6:3
finish "$a" "$out/jiabei.wav"

# "jianbei": the squad shrinks - two soft falling notes.
a="$(tmp)"
voice "$a" note square -10 "$(s 150)" G4 D4:2
b="$(tmp)"
sox "$a" "$b" lowpass 1800
finish "$b" "$out/jianbei.wav" -5

# "wall": a low, soft thud.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"
gen "$a" synth "$(s 260)s" sine 120:45 fade l 0 "$(s 260)s" "$(s 250)s"
gen "$b" synth "$(s 260)s" brownnoise lowpass 400 fade l 0 "$(s 260)s" "$(s 200)s" gain -6
sox -m "$a" "$b" "$c"
finish "$c" "$out/wall.wav"

# "jump": a springy upward sweep.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"
gen "$a" synth "$(s 320)s" sine 260:1040 fade l 10s "$(s 320)s" "$(s 200)s"
gen "$b" synth "$(s 320)s" triangle 130:520 fade l 10s "$(s 320)s" "$(s 200)s" gain -8
sox -m "$a" "$b" "$c"
finish "$c" "$out/jump.wav" -9

# "add": a recruit joins - a bubble pop and a chirp.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"
gen "$a" synth "$(s 60)s" sine 500:1500 fade l 10s "$(s 60)s" "$(s 30)s"
note "$b" triangle A5 "$(s 170)" -3
sox "$a" "$b" "$c"
finish "$c" "$out/add.wav" -6

# "pass": an end animal is reached - a bell (root, fifth and octave).
a="$(tmp)"; b="$(tmp)"; d="$(tmp)"; c="$(tmp)"
note "$a" sine A5 "$(s 650)" -2
note "$b" sine E6 "$(s 650)" -8
note "$d" sine A6 "$(s 650)" -12
sox -m "$a" "$b" "$d" "$c"
finish "$c" "$out/pass.wav"

# "ernie_1": the lottery spins up - speeding clicks over a rising hum.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"
gen "$a" synth "$(s 900)s" square 7:32 gain -12 highpass 1500 fade h 0 "$(s 900)s" "$(s 150)s"
gen "$b" synth "$(s 900)s" triangle 220:660 gain -14 fade h "$(s 200)s" "$(s 900)s" "$(s 150)s"
sox -m "$a" "$b" "$c"
finish "$c" "$out/ernie_1.wav" -4

# "ernie_2": a reel stops - a clunk and a ding.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"
gen "$a" synth "$(s 80)s" brownnoise lowpass 700 fade l 0 "$(s 80)s" "$(s 70)s"
note "$b" triangle C6 "$(s 380)" -3
sox "$a" "$b" "$c"
finish "$c" "$out/ernie_2.wav"

# "win": a short fanfare ending on a held chord.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"; d="$(tmp)"
voice "$a" note triangle -4 "$(s 120)" C5 E5 G5 C6:7
voice "$b" note square -20 "$(s 120)" - - - E5:7
voice "$c" note square -22 "$(s 120)" - - - G5:7
sox -m "$a" "$b" "$c" "$d" reverb 20 50 50
finish "$d" "$out/win.wav"

# "fail": a falling "wah wah" that wobbles on its last note.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"; d="$(tmp)"
voice "$a" note sawtooth -10 "$(s 280)" G4 F#4 F4
gen "$b" synth "$(s 620)s" sawtooth E4 tremolo 6 50 fade h 20s "$(s 620)s" "$(s 400)s" gain -10
sox "$a" "$b" "$c"
sox "$c" "$d" lowpass 1400
finish "$d" "$out/fail.wav" -6

# "coin": a light two-tone chime.
a="$(tmp)"; b="$(tmp)"; c="$(tmp)"; d="$(tmp)"
note "$a" square B5 "$(s 80)" -14
note "$b" square E6 "$(s 320)" -14
sox "$a" "$b" "$c"
sox "$c" "$d" lowpass 5000
finish "$d" "$out/coin.wav" -5

echo "make-sounds: wrote $(ls "$out"/*.wav | wc -l) clips to $out"
