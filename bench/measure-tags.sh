#!/usr/bin/env bash
# What writing key tags costs: keyra -j 2 on the 20-file library of measure-cli.sh
# (10 WAV, 10 MP3, 3 minutes each), once without tags and once with --write-tags on a
# fresh untagged copy, alternating, three rounds. Not part of `make bench`.
#   bash bench/measure-tags.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
build=${1:-build}
work=${2:-$build/bench-cli}
keyra=$build/cli/keyra
synth=$build/examples/keyra-synth
[ -x "$keyra" ] && [ -x "$synth" ] || { echo "build keyra_cli and keyra_synth in $build first" >&2; exit 1; }
bash "$(dirname "$0")/make-library.sh" "$build" "$work"

seconds() { # keyra arguments... -> wall seconds
  local start end
  start=$(date +%s.%N)
  "$keyra" --quiet --format json -j 2 "$@" > "$work/tags-out.jsonl"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}

echo "== load before: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the figures)"
for round in 1 2 3; do
  rm -rf "$work/tagged" && cp -r "$work/library" "$work/tagged" && sync
  plain=$(seconds "$work/tagged")
  tagged=$(seconds --write-tags "$work/tagged")
  written=$(grep -c '"action":"written"' "$work/tags-out.jsonl" || true)
  echo "round $round: without tags $plain s, with --write-tags $tagged s ($written files tagged)"
done
rm -rf "$work/tagged"
