#!/usr/bin/env bash
# Runs the profile fitting and evaluation tool end to end on a handful of generated
# cadences: it must analyse them with keyra, cross-validate, print the table for every
# profile and the fitted constants, and read the cached answers on a second run.
#   fit_key_profile_test.sh SOURCE_DIR KEYRA KEYRA_SYNTH
set -euo pipefail
src=$1 keyra=$2 synth=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

corpus=$work/corpus renders=$work/renders
mkdir -p "$corpus" "$renders/clean" "$renders/detuned"
printf 'id\tlabel\tcomposer\ttitle\tseconds\tsource\tlicence\n' > "$corpus/labels.tsv"
# Two keys of each kind per composer, so that every fold has something to hold out.
# The detuned renders are 39 cents sharp (450 Hz), but the first is 54 cents sharp while
# detune.tsv says 50: keyra hears it a semitone up, which only the scoring that accepts
# a semitone's neighbour at 45 cents or more counts as right.
: > "$renders/detune.tsv"
n=0
for entry in C:maj:one A:min:one G:maj:two E:min:two F:maj:three D:min:three Bb:maj:four G:min:four; do
  key=${entry%:*} composer=${entry##*:}
  id=piece$n
  printf '%s\t%s\t%s\tt\t6\ts\tPublic Domain\n' "$id" "$key" "$composer" >> "$corpus/labels.tsv"
  "$synth" --key "$key" --seconds 6 --rate 22050 --channels 1 "$renders/clean/$id.wav"
  tuning=450 cents=39
  [ $n = 0 ] && tuning=454 cents=50
  "$synth" --key "$key" --seconds 6 --rate 22050 --channels 1 --tuning $tuning "$renders/detuned/$id.wav"
  printf '%s\t%d\tclean\t0\tclean\n' "$id" "$cents" >> "$renders/detune.tsv"
  n=$((n + 1))
done
printf 'name\tmode\tvalues\tsource\n' > "$corpus/published-profiles.tsv"
printf 'kk\tmajor\t6.35 2.23 3.48 2.33 4.38 4.09 2.52 5.19 2.39 3.66 2.29 2.88\tx\n' >> "$corpus/published-profiles.tsv"
printf 'kk\tminor\t6.33 2.68 3.52 5.38 2.60 3.53 2.54 4.75 3.98 2.69 3.34 3.17\tx\n' >> "$corpus/published-profiles.tsv"

run() {
  /usr/bin/python3 "$src/scripts/fit-key-profile.py" "$corpus" "$renders" --keyra "$keyra" \
    --train-sets clean --folds 2 --steps 300 --jobs 2
}
out=$(run)
echo "$out"
fail() { echo "FAILED: $*" >&2; exit 1; }
for profile in "classical, held-out folds" "keyra classical, as built" "keyra general" "keyra electronic" "kk"; do
  [ "$(grep -c "^$profile " <<<"$out")" -ge 2 ] || fail "no rows for $profile"
done
grep -q '^keyra general  *16 ' <<<"$out" || fail "not every render was scored"
grep -q 'constexpr float afClassicalWeights\[\] = {' <<<"$out" || fail "no fitted constants"
[ -s "$renders/keyra-clean.jsonl" ] || fail "no cached analysis"
# The plain cadences are easy: every profile that the engine ranks gets them right.
grep -E '^keyra general +100.0 /100.0' <<<"$out" >/dev/null || fail "general misses plain cadences"
# In tune, detuned, loss; then detuned and loss with the half-semitone render accepted.
grep -E '^keyra general +100\.0 +87\.5 +12\.5 +100\.0 +0\.0$' <<<"$out" >/dev/null ||
  fail "the detuning table does not score the half-semitone render both ways"

# Second run: the cached answers are used, nothing is analysed again.
second=$(run 2>&1)
! grep -q '^analysing' <<<"$second" || fail "the second run analysed again"
grep -q 'constexpr float afClassicalWeights' <<<"$second" || fail "the second run did not finish"
echo "fit-key-profile: ok"
