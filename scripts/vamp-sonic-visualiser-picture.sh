#!/usr/bin/env bash
# Takes the picture of keyra:keyra in Sonic Visualiser (docs/vamp-sonic-visualiser.png):
# opens the bundled example in Sonic Visualiser in a virtual display, runs the Key,
# Tuning and Key Probabilities outputs from the Transform menu, each in its own pane,
# zooms to fit and takes a screenshot of the screen below the title bar. Not part of `make test`: it needs Debian's
# sonic-visualiser (apt install sonic-visualiser), which the build does not.
# Usage: scripts/vamp-sonic-visualiser-picture.sh [build folder] [picture]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
picture=${2:-docs/vamp-sonic-visualiser.png}

if [ -z "${KEYRA_IN_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" env KEYRA_IN_XVFB=1 "$0" "$build" "$picture"
fi

for tool in sonic-visualiser openbox xdotool wmctrl import; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -f "$build/vamp/keyra.so" ] || { echo "no plugin in $build/vamp: build first" >&2; exit 1; }

# A home of its own, where Sonic Visualiser has already been told not to use the network.
work=$(mktemp -d)
version=$(dpkg-query -W -f='${Version}' sonic-visualiser | sed 's/-.*//')
mkdir -p "$work/.config/sonic-visualiser"
printf '[Preferences]\nnetwork-permission-%s=false\n' "$version" \
  > "$work/.config/sonic-visualiser/Sonic Visualiser.conf"

openbox >/dev/null 2>&1 &
wm=$!
HOME=$work VAMP_PATH=$build/vamp sonic-visualiser "$build/examples/a-minor-cadence.wav" >"$work/sv.log" 2>&1 &
sv=$!
cleanup() {
  kill "$sv" "$wm" 2>/dev/null || true
  wait "$sv" "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Sonic Visualiser:' | head -n 1)
sleep 3
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
xdotool windowactivate --sync "$window"
sleep 1

# Transform > Analysis by Maker > Keyra > the output (listed by name: Key Probabilities,
# Key, Mode, Tonic, Tuning), then OK in the parameter dialog.
run_output() {  # downward steps from the first output
  xdotool key alt+t; sleep 0.7
  xdotool key Down Down Down; sleep 0.3
  xdotool key Right; sleep 0.7
  xdotool key Right; sleep 0.7
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return; sleep 2
  xdotool key Return; sleep 3
}
run_output 1          # Key, over the waveform
xdotool key n; sleep 1 # a new pane
run_output 4          # Tuning
xdotool key n; sleep 1
run_output 0          # Key Probabilities
xdotool key f; sleep 0.5           # zoom to fit
xdotool key apostrophe; sleep 0.5  # no centre line
xdotool key 8; sleep 0.5           # layer names on every pane
# Scroll the recording into view: a click on the overview at the start of the recording.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH * 18 / 100)) $((Y + HEIGHT - 50)) click 1
sleep 1.5
xdotool mousemove $((X + WIDTH - 10)) $((Y + HEIGHT - 10))
sleep 0.5
# Without the title bar, which shows where this machine keeps the file.
import -window root -crop "1280x$((800 - 22))+0+22" +repage "$picture"
echo "wrote $picture"
