#!/usr/bin/env bash
# The benchmark library the measuring scripts share: 20 files of 3 minutes, 10 WAV and
# 10 MP3, cadences in ten keys. Files already there are kept.
#   bash bench/make-library.sh BUILD_DIR WORK_DIR    (writes WORK_DIR/library)
set -euo pipefail
build=$1
work=$2
synth=$build/examples/keyra-synth
[ -x "$synth" ] || { echo "build keyra_synth in $build first" >&2; exit 1; }
mkdir -p "$work/library"

keys=(A:min C:maj Eb:maj F#:min G:maj B:min Db:maj E:min Bb:maj D:min)
for i in "${!keys[@]}"; do
  base="$work/library/$(printf '%02d' "$i")"
  [ -f "$base.wav" ] || "$synth" --key "${keys[$i]}" --seconds 180 "$base.wav"
  [ -f "$base.mp3" ] || ffmpeg -nostdin -v error -y -i "$base.wav" -c:a libmp3lame -b:a 192k "$base.mp3"
done
