#!/usr/bin/env bash
# Builds every sound clip in content/sounds/ from nothing: the cheers are spoken
# by espeak-ng, everything else is synthesised with sox. The outputs are
# committed, so only people changing the sounds need these tools.
#
#   tools/make_sounds.sh           regenerate all clips, the manifest, then check them
#   tools/make_sounds.sh --check   only check the clips already in content/sounds/
#
# Re-running gives byte-identical files: every sox call uses -R (fixed random
# seeds, so the noise is the same each run) and nothing depends on the clock.
#
# How the loops stay seamless: each loop is first rendered longer than its
# period, and whatever rings past the loop length (note releases, reverb,
# echoes) is mixed back onto the start, so the clip is exactly periodic. Time-
# varying effects (tremolo) run over three copies of a periodic signal and the
# middle copy is kept. Finally the clip is rotated so that it begins on a rising
# zero crossing; its last sample is then the one just before that crossing, so
# the wrap from end to start is as smooth as any other point in the file.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=$ROOT/content/sounds
RATE=22050
VORBIS_QUALITY=3          # ~30 kbit/s at 22.05 kHz mono; plenty for these clips

# Loudness: every clip is levelled to the target of its role in the loudness
# plan (tools/sound_levels.txt), its RMS over its whole length, unless its peak
# would pass the ceiling first (short, spiky clips reach the ceiling).
PLAN=$ROOT/tools/sound_levels.txt
PEAK_CEILING=-1
# The music is long and steady: a lower quality keeps it small for the browser's
# download and is not heard under everything else.
MUSIC_QUALITY=1

EFFECTS=(effect_00_click effect_01_cutting_loop effect_02_success effect_03_tracing_loop effect_04_stitch)
LOOPS=(effect_01_cutting_loop effect_03_tracing_loop music_loop)
MUSIC=music_loop

# Cheer index -> text. 00 and 01 greet the player, 02 is a spare, 03..16 are
# praises; they must all differ so that repeats are not obvious. espeak reads
# "Hmm" as "hum", so the spare is written as phonemes.
CHEER_TEXT=(
  "Let's make shoes!"
  "Welcome to the atelier!"
  "[[hm::]]"
  "Great!"
  "Awesome!"
  "Beautiful!"
  "Well done!"
  "Fantastic!"
  "Perfect!"
  "Amazing!"
  "Nice work!"
  "Wonderful!"
  "Brilliant!"
  "Super!"
  "Lovely!"
  "Excellent!"
  "Stylish!"
)
# Several voices take turns, so that a run of praises sounds like a little crowd of
# helpers rather than one reader: cheer i is spoken by VOICES[i % n].
VOICES=(en-us+f2 en-us+Annie en-us+f4 en-us+m3 en-us+belinda en-us+f5 en-us+steph)
VOICE_SPEED=168
VOICE_PITCH=74
# espeak ends an exclamation on a falling pitch, which reads like a list. The second
# part of every cheer is bent up by this many cents, so it ends up high and excited
# (tools/pitch_contour.py shows the contour of each clip).
VOICE_RISE=900

cheer_name() { printf 'cheer_%02d' "$1"; }

# target_of NAME: the target level (dBFS) of clip NAME's role in the plan
target_of() {
  local kind role rest pattern target=""
  local -A targets=()
  while read -r kind role rest; do
    [[ $kind == role ]] && targets[$role]=${rest%% *}
  done <"$PLAN"
  while read -r kind role rest; do
    [[ $kind == clip ]] || continue
    for pattern in $rest; do
      # shellcheck disable=SC2053  # the pattern is meant to match as a glob
      [[ $1.ogg == $pattern ]] && { target=${targets[$role]:-}; break 2; }
    done
  done <"$PLAN"
  [[ -n $target ]] || die "the loudness plan ($PLAN) gives no role to $1.ogg"
  echo "$target"
}

die() { echo "make_sounds: $*" >&2; exit 1; }

need_tools() {
  local t
  for t in sox soxi awk "$@"; do
    command -v "$t" >/dev/null || die "'$t' not found (apt-get install espeak-ng sox libsox-fmt-all)"
  done
  [[ "$(sox -h 2>/dev/null || true)" =~ [^a-z]vorbis([^a-z]|$) ]] || die "this sox cannot write Ogg Vorbis (install libsox-fmt-all)"
}

# ---------------------------------------------------------------------------
# sox helpers. Intermediate files are 32-bit float mono WAV so nothing is
# re-quantised (and re-dithered) between steps.
FLOAT=(-e floating-point -b 32)

sx() { sox -R -V2 "$@"; }

# syn OUT synth-args...       mono synth straight into OUT
syn() { local out=$1; shift; sx -n -r "$RATE" -c 1 "${FLOAT[@]}" "$out" synth "$@"; }

# synmix OUT CHANNELS synth-args... [remix ...]: one oscillator per channel,
# folded to mono by the caller's remix; the cheap way to stack partials.
synmix() { local out=$1 ch=$2; shift 2; sx -r "$RATE" -c "$ch" -n -c 1 "${FLOAT[@]}" "$out" synth "$@"; }

# fx IN OUT effects...
fx() { local in=$1 out=$2; shift 2; sx "$in" "${FLOAT[@]}" "$out" "$@"; }

# mixw OUT W1 F1 [W2 F2 ...]  weighted sum; shorter inputs are padded with silence
mixw() {
  local out=$1; shift
  local args=()
  while (($#)); do args+=(-v "$1" "$2"); shift 2; done
  if ((${#args[@]} == 3)); then sx "${args[@]}" "${FLOAT[@]}" "$out"
  else sx -m "${args[@]}" "${FLOAT[@]}" "$out"; fi
}

# samples SECONDS -> nearest whole sample count
samples() { awk -v t="$1" -v r="$RATE" 'BEGIN { printf "%d", t * r + 0.5 }'; }

# place IN OUT SECONDS: delay IN by SECONDS (sample exact)
place() { fx "$1" "$2" pad "$(samples "$3")s"; }

# hz NOTE: note name (C4, F#3, Bb2) -> frequency, A4 = 440 Hz
hz() {
  awk -v n="$1" 'BEGIN {
    s["C"]=0; s["D"]=2; s["E"]=4; s["F"]=5; s["G"]=7; s["A"]=9; s["B"]=11
    semi = s[substr(n, 1, 1)]; rest = substr(n, 2)
    if (substr(rest, 1, 1) == "#") { semi++; rest = substr(rest, 2) }
    else if (substr(rest, 1, 1) == "b") { semi--; rest = substr(rest, 2) }
    midi = 12 * (rest + 1) + semi
    printf "%.3f", 440 * exp(log(2) * (midi - 69) / 12) }'
}

# scale X FACTOR
scale() { awk -v x="$1" -v f="$2" 'BEGIN { printf "%.4f", x * f }'; }

# decay IN OUT SECONDS_TO_MINUS_60DB: exponential amplitude decay from the
# first sample. sox's "l" fade falls 100 dB over its length, so stretch it.
decay() {
  local len span
  len=$(soxi -s "$1")
  span=$(samples "$(scale "$3" 1.6667)")
  if ((span >= len)); then
    fx "$1" "$2.a.wav" pad 0 "$((span - len))s"
    fx "$2.a.wav" "$2.b.wav" fade l 0 "${span}s" "${span}s"
    fx "$2.b.wav" "$2" trim 0 "${len}s"
  else
    # Past the fade it is below -100 dB anyway; keep the length unchanged.
    fx "$1" "$2.a.wav" trim 0 "${span}s"
    fx "$2.a.wav" "$2.b.wav" fade l 0 "${span}s" "${span}s"
    fx "$2.b.wav" "$2" pad 0 "$((len - span))s"
  fi
  rm -f "$2.a.wav" "$2.b.wav"
}

# shape IN OUT TYPE FADE_IN FADE_OUT: fade in at the start, out at the end.
# Always its own sox run on a finished file: sox can misjudge the length
# after effects like reverb, and a fade to "the end" then truncates the clip.
shape() {
  local n
  n=$(soxi -s "$1")
  fx "$1" "$2" fade "$3" "$4" "${n}s" "$5"
}

# noise OUT OFFSET SECONDS: a slice of one shared white-noise bank. With -R
# every synth call draws the same noise, so slices at different offsets are
# what keeps the layers (and repeated snips) from sounding identical.
NOISE_BANK=
noise() { fx "$NOISE_BANK" "$1" trim "$2" "$3"; }

# wrap IN OUT LOOP_SAMPLES: fold everything past the loop length back onto
# the start, turning a rendered-long clip into an exactly periodic one.
wrap() {
  local in=$1 out=$2 n=$3 total
  total=$(soxi -s "$in")
  if ((total <= n)); then fx "$in" "$out" pad 0 "$((n - total))s"; return; fi
  ((total <= 2 * n)) || die "$in rings on for more than a whole loop; shorten its tail"
  fx "$in" "$out.head.wav" trim 0 "${n}s"
  fx "$in" "$out.tail.wav" trim "${n}s"
  mixw "$out" 1 "$out.head.wav" 1 "$out.tail.wav"
  rm -f "$out.head.wav" "$out.tail.wav"
}

# periodic_fx IN OUT effects...: run effects over IN as if it repeated
# forever (IN must already be periodic). Three copies in, middle copy out.
periodic_fx() {
  local in=$1 out=$2 n; shift 2
  n=$(soxi -s "$in")
  sx "$in" "$in" "$in" "${FLOAT[@]}" "$out" "$@" trim "${n}s" "${n}s"
}

# measure FILE -> "PEAK_DB RMS_DB" (the RMS over the whole clip)
measure() {
  sox "$1" -t dat - | awk '
    /^;/ { next }
    { x = $2; n++; a = x < 0 ? -x : x; if (a > pk) pk = a; sum += x * x }
    END {
      if (pk <= 0 || sum <= 0) { print "-200 -200"; exit }
      printf "%.2f %.2f\n", 20 * log(pk) / log(10), 10 * log(sum / n) / log(10) }'
}

# level IN OUT TARGET_DB: gain to the loudness target unless the peak ceiling
# is reached first (short, spiky clips hit the ceiling).
level() {
  local in=$1 out=$2 target=$3 pk rms g
  read -r pk rms < <(measure "$in")
  g=$(awk -v t="$target" -v c="$PEAK_CEILING" -v pk="$pk" -v r="$rms" \
        'BEGIN { g = t - r; if (pk + g > c) g = c - pk; printf "%.2f", g }')
  fx "$in" "$out" gain "$g"
}

# zero_rotate IN OUT: rotate a periodic clip to start on the quietest rising
# zero crossing within 20 ms of its current start.
zero_rotate() {
  local in=$1 out=$2 at
  at=$(sox "$in" -t dat - | awk -v W="$((RATE / 50))" '
    /^;/ { next }
    { s[n++] = $2 }
    END {
      best = -1; bc = 1e9
      for (k = -W; k <= W; k++) {
        i = (k + n) % n; p = (i - 1 + n) % n
        if (s[p] <= 0 && s[i] >= 0) {
          cost = s[i] - s[p] + 1e-7 * (k < 0 ? -k : k)
          if (cost < bc) { bc = cost; best = i }
        }
      }
      print best }')
  ((at >= 0)) || die "no zero crossing found near the start of $in"
  if ((at == 0)); then cp "$in" "$out"; return; fi
  fx "$in" "$out.a.wav" trim "${at}s"
  fx "$in" "$out.b.wav" trim 0 "${at}s"
  sx "$out.a.wav" "$out.b.wav" "${FLOAT[@]}" "$out"
  rm -f "$out.a.wav" "$out.b.wav"
}

# encode IN NAME [QUALITY]: write content/sounds/NAME.ogg (via a temp file, so
# a failed run never leaves a half-written clip behind).
encode() {
  sx -D "$1" -C "${3:-$VORBIS_QUALITY}" "$WORK/out.ogg"
  mv "$WORK/out.ogg" "$OUT/$2.ogg"
}

# finish_oneshot IN NAME: click-free edges, level to the plan, encode
finish_oneshot() {
  shape "$1" "$WORK/edge.wav" q 0.003 0.01
  level "$WORK/edge.wav" "$WORK/lev.wav" "$(target_of "$2")"
  encode "$WORK/lev.wav" "$2"
}

# finish_loop IN NAME [QUALITY]: IN is already periodic
finish_loop() {
  level "$1" "$WORK/lev.wav" "$(target_of "$2")"
  zero_rotate "$WORK/lev.wav" "$WORK/rot.wav"
  encode "$WORK/rot.wav" "$2" "${3:-}"
}

# ---------------------------------------------------------------------------
# Cheers

make_cheers() {
  local i raw voice d from span
  for i in "${!CHEER_TEXT[@]}"; do
    raw=$WORK/voice_raw.wav
    voice=${VOICES[$((i % ${#VOICES[@]}))]}
    espeak-ng -v "$voice" -s "$VOICE_SPEED" -p "$VOICE_PITCH" -a 160 -w "$raw" "${CHEER_TEXT[$i]}"
    # Trim espeak's own leading/trailing silence.
    fx "$raw" "$WORK/voice_trim.wav" rate "$RATE" highpass 100 \
      silence 1 0.005 -50d reverse silence 1 0.005 -50d reverse
    # The rise: from a third of the way in, over the rest, the pitch bends up; a
    # touch faster delivery (tempo keeps the pitch) for energy.
    d=$(soxi -D "$WORK/voice_trim.wav")
    from=$(awk -v d="$d" 'BEGIN { printf "%.3f", d * 0.33 }')
    span=$(awk -v d="$d" 'BEGIN { printf "%.3f", d * 0.6 }')
    fx "$WORK/voice_trim.wav" "$WORK/voice_bent.wav" gain -3 bend "$from,$VOICE_RISE,$span" tempo -s 1.06
    # Warmth low down, presence so it cuts through the music on phone speakers, a
    # quick compressor for punch, and a small room so it sits with the effects
    # instead of sounding bone dry.
    fx "$WORK/voice_bent.wav" "$WORK/voice_room.wav" \
      equalizer 220 1q +2 equalizer 3200 1.2q +4 lowpass 7500 \
      compand 0.005,0.12 -60,-60,-30,-18,0,-8 0 -90 0.02 \
      pad 0.01 0.3 reverb 22 60 35 100 6 -8 \
      reverse silence 1 0.005 -60d reverse
    shape "$WORK/voice_room.wav" "$WORK/voice.wav" q 0.01 0.06
    finish_oneshot "$WORK/voice.wav" "$(cheer_name "$i")"
  done
}

# ---------------------------------------------------------------------------
# Effects

make_click() {
  # Soft pop: a quickly falling sine blip with a faint breathy transient.
  syn "$WORK/c_tone.wav" 0.06 sine 1400/520
  decay "$WORK/c_tone.wav" "$WORK/c_tone_d.wav" 0.05
  noise "$WORK/c_n.wav" 0.3 0.06
  fx "$WORK/c_n.wav" "$WORK/c_n_f.wav" bandpass 2500 1.5q
  decay "$WORK/c_n_f.wav" "$WORK/c_n_d.wav" 0.008
  mixw "$WORK/c_mix.wav" 0.85 "$WORK/c_tone_d.wav" 0.25 "$WORK/c_n_d.wav"
  fx "$WORK/c_mix.wav" "$WORK/c_lp.wav" lowpass 5000
  shape "$WORK/c_lp.wav" "$WORK/click.wav" q 0.0015 0.008
  finish_oneshot "$WORK/click.wav" effect_00_click
}

# snip OUT NOISE_OFFSET PING_FACTOR: one scissor close, ~0.35 s
snip() {
  local out=$1 off=$2 pf=$3
  # Blades sliding shut: hiss that swells (squared ramp) into the bite.
  noise "$WORK/s_slide.wav" "$off" 0.11
  fx "$WORK/s_slide.wav" "$WORK/s_slide_b.wav" sinc 2500-9000
  shape "$WORK/s_slide_b.wav" "$WORK/s_slide_r.wav" t 0.1 0.004
  shape "$WORK/s_slide_r.wav" "$WORK/s_slide_f.wav" t 0.1 0.004
  # The bite: a bright, very short noise crack...
  noise "$WORK/s_crack.wav" "$(scale "$off" 1.7)" 0.05
  fx "$WORK/s_crack.wav" "$WORK/s_crack_f.wav" highpass 1800
  decay "$WORK/s_crack_f.wav" "$WORK/s_crack_d.wav" 0.02
  # ...and the blades ringing: inharmonic partials, like thin steel.
  synmix "$WORK/s_ping.wav" 3 0.25 sine "$(scale 2900 "$pf")" sine "$(scale 4370 "$pf")" sine "$(scale 6150 "$pf")" \
    remix 1v0.5,2v0.3,3v0.2
  decay "$WORK/s_ping.wav" "$WORK/s_ping_d.wav" 0.12
  # Opening again: a faint swish.
  noise "$WORK/s_swish.wav" "$(scale "$off" 2.3)" 0.08
  fx "$WORK/s_swish.wav" "$WORK/s_swish_b.wav" sinc 3000-7000
  shape "$WORK/s_swish_b.wav" "$WORK/s_swish_f.wav" h 0.03 0.05
  place "$WORK/s_crack_d.wav" "$WORK/s_crack_p.wav" 0.105
  place "$WORK/s_ping_d.wav" "$WORK/s_ping_p.wav" 0.105
  place "$WORK/s_swish_f.wav" "$WORK/s_swish_p.wav" 0.25
  mixw "$out" 0.35 "$WORK/s_slide_f.wav" 0.6 "$WORK/s_crack_p.wav" \
    0.12 "$WORK/s_ping_p.wav" 0.1 "$WORK/s_swish_p.wav"
}

make_cutting_loop() {
  local n
  n=$(samples 1.5)
  snip "$WORK/snip1.wav" 0.5 1.0
  snip "$WORK/snip2.wav" 1.1 0.97
  snip "$WORK/snip3.wav" 1.6 1.03
  place "$WORK/snip1.wav" "$WORK/snip1_p.wav" 0.05
  place "$WORK/snip2.wav" "$WORK/snip2_p.wav" 0.55
  place "$WORK/snip3.wav" "$WORK/snip3_p.wav" 1.05
  mixw "$WORK/cut_long.wav" 1 "$WORK/snip1_p.wav" 0.85 "$WORK/snip2_p.wav" 0.93 "$WORK/snip3_p.wav"
  wrap "$WORK/cut_long.wav" "$WORK/cut.wav" "$n"
  finish_loop "$WORK/cut.wav" effect_01_cutting_loop
}

# bell OUT FREQ SECONDS DECAY60: sine with a little 2nd and 3rd harmonic
bell() {
  local out=$1 f=$2 len=$3 d=$4
  synmix "$out.raw.wav" 3 "$len" sine "$f" sine "$(scale "$f" 2)" sine "$(scale "$f" 3)" \
    remix 1v0.75,2v0.18,3v0.07 fade q 0.004
  decay "$out.raw.wav" "$out" "$d"
  rm -f "$out.raw.wav"
}

make_success() {
  # C5 E5 G5 rising into a held C6 over a soft C major shimmer.
  bell "$WORK/j1.wav" "$(hz C5)" 0.5 0.35
  bell "$WORK/j2.wav" "$(hz E5)" 0.5 0.35
  bell "$WORK/j3.wav" "$(hz G5)" 0.5 0.35
  bell "$WORK/j4.wav" "$(hz C6)" 0.9 0.8
  bell "$WORK/j5.wav" "$(hz E6)" 0.6 0.45
  synmix "$WORK/j_chord.wav" 3 0.85 triangle "$(hz C5)" triangle "$(hz E5)" triangle "$(hz G5)" \
    remix - lowpass 2500
  shape "$WORK/j_chord.wav" "$WORK/j_pad.wav" h 0.06 0.55
  place "$WORK/j2.wav" "$WORK/j2p.wav" 0.1
  place "$WORK/j3.wav" "$WORK/j3p.wav" 0.2
  place "$WORK/j4.wav" "$WORK/j4p.wav" 0.32
  place "$WORK/j5.wav" "$WORK/j5p.wav" 0.44
  place "$WORK/j_pad.wav" "$WORK/j_padp.wav" 0.32
  mixw "$WORK/j_mix.wav" 0.22 "$WORK/j1.wav" 0.22 "$WORK/j2p.wav" 0.22 "$WORK/j3p.wav" \
    0.28 "$WORK/j4p.wav" 0.1 "$WORK/j5p.wav" 0.12 "$WORK/j_padp.wav"
  fx "$WORK/j_mix.wav" "$WORK/j_wet.wav" pad 0 0.3 reverb 35 50 50 100 0 -6
  fx "$WORK/j_wet.wav" "$WORK/j_room.wav" trim 0 1.2
  shape "$WORK/j_room.wav" "$WORK/success.wav" q 0.003 0.25
  finish_oneshot "$WORK/success.wav" effect_02_success
}

make_tracing_loop() {
  local n fade
  n=$(samples 1.6)
  fade=$(samples 0.2)
  # Periodic noise: the extra 0.2 s is crossfaded (equal power) over the start.
  noise "$WORK/t_n.wav" 2.0 "$((n + fade))s"
  shape "$WORK/t_n.wav" "$WORK/t_nf.wav" q "${fade}s" "${fade}s"
  wrap "$WORK/t_nf.wav" "$WORK/t_per.wav" "$n"
  # Graphite on paper: a soft band of hiss around 3 kHz. Strokes back and
  # forth at 2.5 Hz (four per loop), a faster flutter for the paper grain, and
  # a slow swell so the four strokes are not identical. Every rate fits a
  # whole number of cycles into 1.6 s, which keeps the modulation periodic.
  periodic_fx "$WORK/t_per.wav" "$WORK/trace.wav" \
    gain -8 sinc 1500-6500 equalizer 3000 1.2q +5 lowpass 4500 \
    tremolo 2.5 75 tremolo 13.75 30 tremolo 0.625 25
  finish_loop "$WORK/trace.wav" effect_03_tracing_loop
}

# needle OUT NOISE_OFFSET CLICK_HZ: one needle punch, a tick with a small thud
needle() {
  local out=$1 off=$2 f=$3
  noise "$out.n.wav" "$off" 0.04
  fx "$out.n.wav" "$out.nf.wav" bandpass "$f" 1.2q
  decay "$out.nf.wav" "$out.nd.wav" 0.018
  syn "$out.t.wav" 0.07 sine 230/90
  decay "$out.t.wav" "$out.td.wav" 0.05
  mixw "$out" 0.55 "$out.nd.wav" 0.45 "$out.td.wav"
  rm -f "$out".?.wav "$out".??.wav
}

make_stitch() {
  # Needle down, needle up, over a short burst of motor whirr.
  synmix "$WORK/m_whirr.wav" 2 0.3 sawtooth 92 sawtooth 184 remix 1v0.6,2v0.4 \
    lowpass 500 tremolo 23 40
  shape "$WORK/m_whirr.wav" "$WORK/m_motor.wav" h 0.05 0.12
  needle "$WORK/m_n1.wav" 2.7 2200
  needle "$WORK/m_n2.wav" 2.9 3200
  place "$WORK/m_n1.wav" "$WORK/m_n1p.wav" 0.03
  place "$WORK/m_n2.wav" "$WORK/m_n2p.wav" 0.16
  mixw "$WORK/m_mix.wav" 0.12 "$WORK/m_motor.wav" 0.6 "$WORK/m_n1p.wav" 0.45 "$WORK/m_n2p.wav"
  fx "$WORK/m_mix.wav" "$WORK/stitch.wav" trim 0 0.3
  finish_oneshot "$WORK/stitch.wav" effect_04_stitch
}

# ---------------------------------------------------------------------------
# Music: 40 bars of 4/4 at 96 bpm = exactly 100 s, in five sections of eight
# bars, so that a whole station passes before anything repeats. All in C major
# so nothing clashes with the jingle; warm pads, a soft bass, a plucked melody,
# and, in some sections, arpeggios and a light shaker:
#
#   A   (bars  0- 7)  the tune                        pads, bass, melody
#   A2  (bars  8-15)  the tune answered, a step up    + shaker
#   B   (bars 16-23)  a new progression and tune      pads, bass, melody, shaker
#   C   (bars 24-31)  a quiet break on arpeggios      pads, arpeggios (bass and tune come back)
#   A3  (bars 32-39)  the tune again, lifted          everything; its last bar leads back to A

BPM=96
BEAT=$(awk -v b="$BPM" 'BEGIN { printf "%.6f", 60 / b }')
BAR=$(scale "$BEAT" 4)
SECTION_BARS=8

# Per bar: the bass notes (beats 1 and 3), the pad voicing, the melody
# ("beat:length_in_beats:note" ...), and which parts play: p pad, b bass,
# m melody, a arpeggio, s shaker.
BAR_BASS=(
  "C3 G2" "A2 E2" "F2 C3" "G2 D3" "C3 G2" "A2 E2" "D3 A2" "G2 B2"
  "C3 G2" "A2 E2" "F2 C3" "G2 D3" "C3 G2" "A2 E2" "D3 A2" "G2 D3"
  "F2 C3" "G2 D3" "E2 B2" "A2 E2" "D3 A2" "G2 D3" "C3 G2" "C3 E3"
  "A2" "F2" "C3" "G2" "A2 E2" "F2 C3" "D3 A2" "G2 D3"
  "C3 G2" "A2 E2" "F2 C3" "G2 D3" "C3 G2" "A2 E2" "D3 A2" "G2 B2"
)
BAR_PAD=(
  "C4 E4 G4 B4" "A3 C4 E4 G4" "F3 A3 C4 E4" "G3 B3 D4 G4" "C4 E4 G4 B4" "A3 C4 E4 G4" "A3 C4 D4 F4" "G3 C4 D4 G4"
  "C4 E4 G4 B4" "A3 C4 E4 G4" "F3 A3 C4 E4" "G3 B3 D4 G4" "C4 E4 G4 B4" "A3 C4 E4 G4" "A3 C4 D4 F4" "G3 B3 D4 F4"
  "F3 A3 C4 E4" "G3 B3 D4 F4" "E3 G3 B3 E4" "A3 C4 E4 G4" "D3 F3 A3 C4" "G3 B3 D4 F4" "C4 E4 G4 B4" "C4 E4 G4 C5"
  "A3 C4 E4 G4" "F3 A3 C4 E4" "C4 E4 G4 B4" "G3 B3 D4 G4" "A3 C4 E4 G4" "F3 A3 C4 E4" "D3 F3 A3 C4" "G3 C4 D4 G4"
  "C4 E4 G4 B4" "A3 C4 E4 G4" "F3 A3 C4 E4" "G3 B3 D4 G4" "C4 E4 G4 B4" "A3 C4 E4 G4" "A3 C4 D4 F4" "G3 C4 D4 G4"
)
BAR_MELODY=(
  # A
  "0:1:G4 1:1:C5 2:1:E5 3:1:D5" "0:2:C5 2:1:E5 3:1:A4" "0:1:A4 1:1:C5 2:1:F5 3:1:E5" "0:2:D5 2:1:B4 3:1:G4"
  "0:1:G4 1:1:C5 2:1:E5 3:1:G5" "0:2:A5 2:1:G5 3:1:E5" "0:1:F5 1:1:E5 2:1:D5 3:1:C5" "0:3:D5 3:0.5:B4 3.5:0.5:C5"
  # A2
  "0:1.5:E5 1.5:0.5:D5 2:1:C5 3:1:G4" "0:1:A4 1:1:C5 2:2:E5" "0:1:F5 1:0.5:E5 1.5:0.5:D5 2:1:C5 3:1:A4" "0:2:B4 2:1:D5 3:1:G5"
  "0:1.5:E5 1.5:0.5:G5 2:1:C6 3:1:B5" "0:2:A5 2:1:E5 3:1:C5" "0:1:D5 1:1:F5 2:1:A5 3:1:F5" "0:2:G5 2:1:F5 3:1:D5"
  # B
  "0:1:A4 1:1:C5 2:1.5:F5 3.5:0.5:E5" "0:1:D5 1:1:B4 2:2:G4" "0:1:G4 1:1:B4 2:1:E5 3:1:G5" "0:3:E5 3:1:C5"
  "0:1:F5 1:1:E5 2:1:D5 3:1:A4" "0:1.5:B4 1.5:0.5:C5 2:2:D5" "0:1:E5 1:1:G5 2:1:C6 3:1:G5" "0:3:E5 3:1:D5"
  # C
  "" "" "" ""
  "0:2:E5 2:2:C5" "0:2:A4 2:2:C5" "0:2:D5 2:2:F5" "0:3:D5 3:1:G4"
  # A3
  "0:1:G4 1:1:C5 2:1:E5 3:1:D5" "0:2:C5 2:1:E5 3:1:A4" "0:1:A4 1:1:C5 2:1:F5 3:1:E5" "0:2:D5 2:1:B4 3:1:G4"
  "0:1:G5 1:1:E5 2:1:C6 3:1:G5" "0:2:A5 2:1:C6 3:1:A5" "0:1:F5 1:1:A5 2:1:D5 3:1:F5" "0:3:D5 3:0.5:B4 3.5:0.5:C5"
)
BAR_PARTS=(
  pbm pbm pbm pbm pbm pbm pbm pbm
  pbms pbms pbms pbms pbms pbms pbms pbms
  pbms pbms pbms pbms pbms pbms pbms pbms
  pa pa pa pa pbam pbam pbam pbams
  pbmas pbmas pbmas pbmas pbmas pbmas pbmas pbmas
)

# pad_chord OUT SECONDS NOTES...: each note as a triangle and a sine detuned
# by a few cents either side, so the chord breathes a little.
pad_chord() {
  local out=$1 len=$2 note f osc=(); shift 2
  for note in "$@"; do
    f=$(hz "$note")
    osc+=(triangle "$(scale "$f" 0.9983)" sine "$(scale "$f" 1.0017)")
  done
  synmix "$out.raw.wav" "$(($# * 2))" "$len" "${osc[@]}" remix - lowpass 1400
  shape "$out.raw.wav" "$out" h 0.5 1.3
  rm -f "$out.raw.wav"
}

# bass_note OUT SECONDS NOTE: sine body plus a triangle an octave up so the
# line is still heard on small speakers that cannot play the fundamental.
bass_note() {
  local f
  f=$(hz "$3")
  synmix "$1.raw.wav" 2 "$2" sine "$f" triangle "$(scale "$f" 2)" remix 1v0.75,2v0.25 lowpass 700
  shape "$1.raw.wav" "$1" q 0.015 "$(scale "$2" 0.7)"
  rm -f "$1.raw.wav"
}

pluck_note() {
  syn "$1.raw.wav" "$2" pluck "$(hz "$3")"
  fx "$1.raw.wav" "$1.lp.wav" lowpass 3200
  shape "$1.lp.wav" "$1" q 0.004 0.4
  rm -f "$1.lp.wav"
  rm -f "$1.raw.wav"
}

# octave_up NOTE: the same note an octave higher (C4 -> C5)
octave_up() { awk -v n="$1" 'BEGIN { o = substr(n, length(n)); printf "%s%d", substr(n, 1, length(n) - 1), o + 1 }'; }

# arpeggio OUT NOTES...: eighth notes up and down the chord an octave above the
# pad, softer and darker than the melody.
arpeggio() {
  local out=$1 i=0 inputs=() note; shift
  local up=() order=(0 1 2 3 2 1 2 3)
  for note in "$@"; do up+=("$(octave_up "$note")"); done
  for i in "${!order[@]}"; do
    syn "$out.n.wav" "$(scale "$BEAT" 0.9)" pluck "$(hz "${up[${order[$i]}]}")"
    fx "$out.n.wav" "$out.l.wav" lowpass 2200
    shape "$out.l.wav" "$out.s.wav" q 0.004 0.2
    place "$out.s.wav" "$out.$i.wav" "$(scale "$BEAT" "$(scale "$i" 0.5)")"
    inputs+=(1 "$out.$i.wav")
  done
  mixw "$out" "${inputs[@]}"
  rm -f "$out".?.wav "$out".n.wav "$out".l.wav "$out".s.wav
}

# shaker_bar OUT: a soft shaker on every eighth note of a bar, the off-beats
# lighter, accents on beats 2 and 4.
shaker_bar() {
  local out=$1 i inputs=() w
  for i in 0 1 2 3 4 5 6 7; do
    noise "$out.n.wav" "$(scale "$i" 0.07)" 0.06
    fx "$out.n.wav" "$out.f.wav" sinc 2500-6000
    decay "$out.f.wav" "$out.d.wav" 0.05
    place "$out.d.wav" "$out.$i.wav" "$(scale "$BEAT" "$(scale "$i" 0.5)")"
    case $i in 2 | 6) w=1 ;; 0 | 4) w=0.7 ;; *) w=0.45 ;; esac
    inputs+=("$w" "$out.$i.wav")
  done
  mixw "$out" "${inputs[@]}"
  rm -f "$out".?.wav "$out".n.wav "$out".f.wav "$out".d.wav
}

# music_bar OUT BAR_INDEX: one bar with the parts BAR_PARTS names.
music_bar() {
  local out=$1 b=$2 parts=${BAR_PARTS[$2]} inputs=() i note ev beat len
  if [[ $parts == *p* ]]; then
    # shellcheck disable=SC2086  # word-splitting the note lists is intended
    pad_chord "$WORK/b_pad.wav" "$(awk -v b="$BAR" 'BEGIN { print b + 1.3 }')" ${BAR_PAD[$b]}
    inputs+=(0.3 "$WORK/b_pad.wav")
  fi
  if [[ $parts == *b* ]]; then
    i=0
    for note in ${BAR_BASS[$b]}; do
      bass_note "$WORK/b_bass.wav" "$(scale "$BEAT" 2.2)" "$note"
      place "$WORK/b_bass.wav" "$WORK/b_bass$i.wav" "$(scale "$BEAT" $((i * 2)))"
      inputs+=(0.32 "$WORK/b_bass$i.wav")
      i=$((i + 1))
    done
  fi
  if [[ $parts == *m* ]]; then
    i=0
    for ev in ${BAR_MELODY[$b]}; do
      IFS=: read -r beat len note <<<"$ev"
      pluck_note "$WORK/b_mel.wav" "$(awk -v l="$len" -v bt="$BEAT" 'BEGIN { print l * bt + 0.6 }')" "$note"
      place "$WORK/b_mel.wav" "$WORK/b_mel$i.wav" "$(scale "$BEAT" "$beat")"
      inputs+=(0.3 "$WORK/b_mel$i.wav")
      i=$((i + 1))
    done
  fi
  if [[ $parts == *a* ]]; then
    # shellcheck disable=SC2086
    arpeggio "$WORK/b_arp.wav" ${BAR_PAD[$b]}
    inputs+=(0.13 "$WORK/b_arp.wav")
  fi
  [[ $parts == *s* ]] && inputs+=(0.08 "$WORK/shaker.wav")
  mixw "$out" "${inputs[@]}"
}

make_music() {
  local b n s section_inputs music_inputs=() bars=${#BAR_PARTS[@]}
  ((${#BAR_PAD[@]} == bars && ${#BAR_BASS[@]} == bars && ${#BAR_MELODY[@]} == bars)) || die "the music's bar lists differ in length"
  n=$(samples "$(scale "$BAR" "$bars")")
  shaker_bar "$WORK/shaker.wav"
  # Bar by bar into its section, then the sections into the whole: a mix of
  # five inputs at a time, never forty.
  for ((s = 0; s * SECTION_BARS < bars; s++)); do
    section_inputs=()
    for ((b = s * SECTION_BARS; b < (s + 1) * SECTION_BARS && b < bars; b++)); do
      music_bar "$WORK/bar.wav" "$b"
      place "$WORK/bar.wav" "$WORK/bar$((b - s * SECTION_BARS))p.wav" "$(scale "$BAR" $((b - s * SECTION_BARS)))"
      section_inputs+=(0.7 "$WORK/bar$((b - s * SECTION_BARS))p.wav")
    done
    mixw "$WORK/section$s.wav" "${section_inputs[@]}"
    place "$WORK/section$s.wav" "$WORK/section${s}p.wav" "$(scale "$BAR" $((s * SECTION_BARS)))"
    music_inputs+=(0.5 "$WORK/section${s}p.wav")
  done
  mixw "$WORK/music_dry.wav" "${music_inputs[@]}"
  # Room and a dotted-eighth echo on everything; the tails that run past
  # the last bar are folded back under the first by wrap.
  fx "$WORK/music_dry.wav" "$WORK/music_long.wav" pad 0 4 \
    echo 1 0.8 "$(awk -v b="$BEAT" 'BEGIN { printf "%d", b * 750 }')" 0.18 \
    reverb 45 55 80 100 12 -5 lowpass 5000
  wrap "$WORK/music_long.wav" "$WORK/music.wav" "$n"
  finish_loop "$WORK/music.wav" "$MUSIC" "$MUSIC_QUALITY"
}

# ---------------------------------------------------------------------------
# Manifest and checks

json_list() {
  local first=1 x
  printf '['
  for x in "$@"; do
    ((first)) || printf ', '
    printf '"%s.ogg"' "$x"
    first=0
  done
  printf ']'
}

all_cheers() { local i; for i in "${!CHEER_TEXT[@]}"; do cheer_name "$i"; echo; done; }

write_manifest() {
  local cheers
  mapfile -t cheers < <(all_cheers)
  {
    printf '{\n'
    printf '  "effects": %s,\n' "$(json_list "${EFFECTS[@]}")"
    printf '  "cheers": %s,\n' "$(json_list "${cheers[@]}")"
    printf '  "music": "%s.ogg",\n' "$MUSIC"
    printf '  "loops": %s\n' "$(json_list "${LOOPS[@]}")"
    printf '}\n'
  } >"$WORK/sounds.json"
  mv "$WORK/sounds.json" "$OUT/sounds.json"
}

# expected duration range in seconds for a clip
duration_range() {
  case $1 in
    effect_00_click) echo "0.04 0.10" ;;
    effect_01_cutting_loop | effect_03_tracing_loop) echo "1.0 2.0" ;;
    effect_02_success) echo "1.0 1.5" ;;
    effect_04_stitch) echo "0.2 0.45" ;;
    music_loop) echo "90 120" ;;
    cheer_02) echo "0.2 3.0" ;;
    cheer_*) echo "0.3 3.0" ;;
    *) echo "0 0" ;;
  esac
}

is_loop() { local l; for l in "${LOOPS[@]}"; do [[ $l == "$1" ]] && return 0; done; return 1; }

# Checks each clip: format, duration, not silent, not clipped, edges near
# zero (no click on start/stop), and for loops a seam no rougher than the
# clip's own sample-to-sample motion.
check_all() {
  local names name f dur rate ch size lo hi fail=0 rms line pk first last verdict
  mapfile -t names < <(printf '%s\n' "${EFFECTS[@]}" "$MUSIC"; all_cheers)
  printf '%-24s %7s %6s %3s %7s %7s %7s %8s %8s  %s\n' \
    clip seconds rate ch bytes rms peak first last verdict
  for name in "${names[@]}"; do
    f=$OUT/$name.ogg
    if [[ ! -f $f ]]; then echo "$name: MISSING"; fail=1; continue; fi
    dur=$(soxi -D "$f"); rate=$(soxi -r "$f"); ch=$(soxi -c "$f"); size=$(stat -c %s "$f")
    read -r lo hi < <(duration_range "$name")
    rms=$(sox "$f" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }')
    line=$(sox "$f" -t dat - | awk -v loop="$(is_loop "$name" && echo 1 || echo 0)" \
      -v dur="$dur" -v lo="$lo" -v hi="$hi" -v rate="$rate" -v ch="$ch" -v rms="$rms" '
      /^;/ { next }
      { x = $2; if (n == 0) first = x; else { d = x - prev; sd += d * d }
        a = x < 0 ? -x : x; if (a > pk) pk = a; prev = x; n++ }
      END {
        last = prev; bad = ""
        if (rate != 22050 || ch != 1) bad = bad " format"
        if (dur < lo || dur > hi) bad = bad " duration"
        if (rms < 0.01) bad = bad " silent"
        if (pk >= 0.999) bad = bad " clipped"
        if ((first < 0 ? -first : first) > 0.02 || (last < 0 ? -last : last) > 0.02) bad = bad " edges"
        if (loop) {
          seam = first - last; if (seam < 0) seam = -seam
          if (seam > 3 * sqrt(sd / (n - 1))) bad = bad " seam"
        }
        printf "%.4f %.4f %.4f %.4f %s\n", pk, first, last, rms, bad == "" ? "ok" : "FAIL:" bad }')
    read -r pk first last rms verdict <<<"$line"
    printf '%-24s %7.3f %6s %3s %7s %7s %7s %8s %8s  %s\n' \
      "$name.ogg" "$dur" "$rate" "$ch" "$size" "$rms" "$pk" "$first" "$last" "$verdict"
    [[ $verdict == ok ]] || fail=1
  done
  [[ -f $OUT/sounds.json ]] || { echo "sounds.json: MISSING"; fail=1; }
  return "$fail"
}

# ---------------------------------------------------------------------------

main() {
  if [[ ${1:-} == --check ]]; then need_tools; check_all; return; fi
  [[ $# -eq 0 ]] || die "usage: $0 [--check]"
  need_tools espeak-ng
  mkdir -p "$OUT"
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  NOISE_BANK=$WORK/noise_bank.wav
  syn "$NOISE_BANK" 6 whitenoise

  make_cheers
  make_click
  make_cutting_loop
  make_success
  make_tracing_loop
  make_stitch
  make_music
  write_manifest
  check_all
}

main "$@"
