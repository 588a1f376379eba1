#!/usr/bin/env bash
# The cost of keyra --key-path: CPU time per second of audio with and without it on
# the 20 files of make-library.sh (-j 1), and peak memory on a 10-minute and a
# 60-minute stereo WAV with it. Takes a few minutes; not part of `make bench`.
#   bash bench/measure-key-path.sh [BUILD_DIR] [WORK_DIR] [extra keyra options...]
set -euo pipefail
build=${1:-build}
work=${2:-$build/bench-cli}
shift $(( $# < 2 ? $# : 2 ))
keyra=$build/cli/keyra
[ -x "$keyra" ] || { echo "build keyra_cli and keyra_synth in $build first" >&2; exit 1; }
bash "$(dirname "$0")/make-library.sh" "$build" "$work"
for minutes in 10 60; do
  file="$work/$minutes-minutes.wav"
  [ -f "$file" ] || ffmpeg -nostdin -v error -y -stream_loop $((minutes / 3 - 1)) -i "$work/library/00.wav" -c copy "$file"
done

run() { # label, keyra arguments...: prints CPU seconds and peak RSS in MiB
  local label=$1; shift
  /usr/bin/time -v "$keyra" --quiet --format json -j 1 "$@" > /dev/null 2> "$work/time.txt"
  local cpu rss
  cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { print s }' "$work/time.txt")
  rss=$(awk -F': ' '/Maximum resident set size/ {print int($2 / 1024)}' "$work/time.txt")
  echo "$label: $cpu s CPU, peak RSS $rss MiB" >&2
  echo "$cpu"
}

echo "== load before: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the figures)" >&2
audio=$("$keyra" --quiet --format csv "$work/library" | awk -F, 'NR > 1 { s += $8 } END { print s }')
plain=$(run "20 files" "$work/library")
path=$(run "20 files, --key-path $*" --key-path "$@" "$work/library")
awk -v p="$plain" -v k="$path" -v a="$audio" 'BEGIN {
  printf "CPU per second of audio: %.2f ms without, %.2f ms with --key-path: %.2fx\n", 1000 * p / a, 1000 * k / a, k / p }'
for minutes in 10 60; do
  run "$minutes-minute WAV" "$work/$minutes-minutes.wav" > /dev/null
  run "$minutes-minute WAV, --key-path $*" --key-path "$@" "$work/$minutes-minutes.wav" > /dev/null
done
