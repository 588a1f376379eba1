#!/usr/bin/env bash
# Renders the key-labelled MIDI corpus into audio for fitting and evaluating key
# profiles. Reproducible: every random choice is drawn from a seed made of the
# piece's id, so the same command writes the same files.
#
#   scripts/render-training-corpus.sh TRAINING_DIR OUT_DIR [SETS] [JOBS]
#
# TRAINING_DIR holds labels.tsv and midi/<id>.mid. Each set is a folder of renders of
# every piece's first 120 s, 44.1 kHz stereo; SETS is a comma-separated list of
# (default: all four):
#   fluidr3   FluidR3 GM soundfont, in tune (FLAC)
#   timgm     TimGM6mb soundfont, in tune (FLAC)
#   detuned   one of the two above, 10 to 50 cents sharp or flat, nothing else changed (FLAC)
#   varied    one of the two above, up to 50 cents off, level, bass and treble shelves,
#             reverb, then lossy: MP3 or Ogg Vorbis
# The last two are made from the first two (render those first, or all in one run).
# Detuning changes the speed, as a tape or turntable off speed does; tempo does not
# matter here.
# OUT_DIR/detune.tsv lists each piece's cents and source set in the detuned and varied
# sets: id, cents, source, cents, source.
# Files already written are kept, so an interrupted run picks up where it stopped.
# Needs Debian's fluidsynth, fluid-soundfont-gm, timgm6mb-soundfont, sox, libsox-fmt-mp3.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 TRAINING_DIR OUT_DIR [fluidr3,timgm,detuned,varied] [JOBS]" >&2
  exit 2
fi
training=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
sets=${3:-fluidr3,timgm,detuned,varied}
jobs=${4:-$(nproc)}

fluidr3=/usr/share/sounds/sf2/FluidR3_GM.sf2
timgm=/usr/share/sounds/sf2/TimGM6mb.sf2
for need in fluidsynth sox; do
  command -v "$need" >/dev/null || { echo "$0: $need is missing (apt install fluidsynth fluid-soundfont-gm timgm6mb-soundfont sox libsox-fmt-mp3)" >&2; exit 1; }
done
for sf in "$fluidr3" "$timgm"; do
  [ -f "$sf" ] || { echo "$0: soundfont $sf is missing (apt install fluid-soundfont-gm timgm6mb-soundfont)" >&2; exit 1; }
done
[ -f "$training/labels.tsv" ] || { echo "$0: no labels.tsv in $training" >&2; exit 1; }

render_one() {
  local id=$1 training=$2 out=$3 sets=$4
  local soundfonts=(/usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/TimGM6mb.sf2)

  # Every choice for this piece comes from one seed derived from its id.
  local seed
  seed=$(printf '%s' "$id" | cksum | cut -d' ' -f1)
  seed=$((seed % 2147483647)) # awk's seeds saturate above 2^31
  local detune_cents varied_cents level bass treble reverb codec pick_detuned pick_varied
  read -r detune_cents varied_cents level bass treble reverb codec pick_detuned pick_varied < <(awk -v s="$seed" 'BEGIN {
      srand(s);
      d = 10 + int(rand() * 41); if (rand() < 0.5) d = -d;          # 10..50 cents, either way
      v = int(rand() * 101) - 50;                                   # -50..50 cents
      l = -1 - int(rand() * 14);                                    # gain -1..-14 dB
      b = int(rand() * 13) - 6; t = int(rand() * 13) - 6;           # shelves -6..+6 dB
      r = (rand() < 0.6) ? 10 + int(rand() * 50) : 0;               # reverb on 60 % of pieces
      c = (rand() < 0.5) ? "mp3" : "ogg";
      printf "%d %d %d %d %d %d %s %d %d\n", d, v, l, b, t, r, c, int(rand() * 2), int(rand() * 2) }')
  local sources=(fluidr3 timgm)
  printf '%s\t%d\t%s\t%d\t%s\n' "$id" "$detune_cents" "${sources[$pick_detuned]}" "$varied_cents" "${sources[$pick_varied]}"

  local tmp
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  render() { # SOUNDFONT OUTPUT_RAW
    fluidsynth -ni -q -F "$2" -r 44100 -T raw -O s16 "$1" "$training/midi/$id.mid" </dev/null >/dev/null 2>&1
  }
  local as_cd=(-V1 -R -t raw -r 44100 -e signed -b 16 -c 2)

  local s name
  for s in 0 1; do
    name=${sources[$s]}
    case ",$sets," in *,"$name",*)
      if [ ! -f "$out/$name/$id.flac" ]; then
        render "${soundfonts[$s]}" "$tmp/$name.raw" && sox "${as_cd[@]}" "$tmp/$name.raw" -C 0 "$tmp/$name.flac" trim 0 120 \
          && mv "$tmp/$name.flac" "$out/$name/$id.flac"
      fi;;
    esac
  done
  # The detuned and varied sets start from the in-tune renders: the same performance,
  # so a difference in accuracy is the detuning's (and the chain's) alone.
  local clean=("$out/fluidr3/$id.flac" "$out/timgm/$id.flac")
  case ",$sets," in *,detuned,*)
    if [ ! -f "$out/detuned/$id.flac" ] && [ -f "${clean[$pick_detuned]}" ]; then
      sox -V1 -R "${clean[$pick_detuned]}" -r 44100 -C 0 "$tmp/c.flac" speed "${detune_cents}c" \
        && mv "$tmp/c.flac" "$out/detuned/$id.flac"
    fi;;
  esac
  case ",$sets," in *,varied,*)
    if [ ! -f "$out/varied/$id.$codec" ] && [ -f "${clean[$pick_varied]}" ]; then
      local effects=(speed "${varied_cents}c" bass "$bass" treble "$treble")
      [ "$reverb" -gt 0 ] && effects+=(reverb "$reverb")
      effects+=(gain "$level")
      local quality=(-C 128.7)
      [ "$codec" = ogg ] && quality=(-C 3)
      sox -V1 -R "${clean[$pick_varied]}" -r 44100 "${quality[@]}" "$tmp/d.$codec" "${effects[@]}" \
        && mv "$tmp/d.$codec" "$out/varied/$id.$codec"
    fi;;
  esac
}
export -f render_one

for set in ${sets//,/ }; do
  case $set in fluidr3|timgm|detuned|varied) mkdir -p "$out/$set";; *) echo "$0: unknown set $set" >&2; exit 2;; esac
done
tail -n +2 "$training/labels.tsv" | cut -f1 \
  | xargs -P "$jobs" -I{} bash -c 'render_one "$@"' _ {} "$training" "$out" "$sets" \
  | sort > "$out/detune.tsv.tmp"
mv "$out/detune.tsv.tmp" "$out/detune.tsv"
for set in ${sets//,/ }; do
  echo "$set: $(ls "$out/$set" | wc -l) pieces in $out/$set"
done
