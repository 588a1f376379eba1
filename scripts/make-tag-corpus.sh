#!/usr/bin/env bash
# Regenerates the seed files of the key tag fuzzer (fuzz/corpus/tags/seed-*): half a
# second of a 440 Hz tone at 8 kHz in each container keyra tags, with a title, an
# artist and, in some, a key tag already. Each seed is laid out as fuzz/TagFuzzer.cpp
# reads it: one byte for the extension (its index in kExtensions), then the file.
#   usage: scripts/make-tag-corpus.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/fuzz/corpus/tags
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
rm -f "$out"/seed-*

# seed NAME EXTENSION-INDEX EXTENSION KEY CODEC-ARGUMENTS...
seed() {
  local name=$1 index=$2 extension=$3 key=$4
  shift 4
  local file=$tmp/$name.$extension
  local metadata=(-metadata title=Seed -metadata artist=Keyra)
  [ -n "$key" ] && metadata+=(-metadata "TKEY=$key" -metadata "initialkey=$key")
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.5" \
    -map_metadata -1 -fflags +bitexact -flags:a +bitexact "${metadata[@]}" "$@" "$file"
  # FFmpeg writes no ID3 chunk into WAV files: give one the tag writer must keep.
  [ "$extension" = wav ] && /usr/bin/python3 - "$file" <<'PY'
import sys
from mutagen.id3 import TIT2
from mutagen.wave import WAVE
audio = WAVE(sys.argv[1])
audio.add_tags()
audio.tags.add(TIT2(encoding=3, text="Seed"))
audio.save()
PY
  { printf "\\x$(printf %02x "$index")"; cat "$file"; } >"$out/seed-$name"
}

seed mp3 0 mp3 "" -c:a libmp3lame -b:a 32k
seed mp3-key 0 mp3 Dm -c:a libmp3lame -b:a 32k -id3v2_version 3
seed aiff 1 aiff "" -c:a pcm_s16be -write_id3v2 1
seed wav 2 wav "" -c:a pcm_s16le
seed flac 3 flac Dm -c:a flac
seed ogg-vorbis 4 ogg "" -c:a libvorbis
seed opus 5 opus Dm -c:a libopus -ar 48000
seed m4a-aac 6 m4a "" -c:a aac -b:a 32k
seed m4a-alac 6 m4a "" -c:a alac
seed wma 7 wma Dm -c:a wmav2 -b:a 32k
ls -l "$out"
