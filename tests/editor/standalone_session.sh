#!/usr/bin/env bash
# A new user's session in the Standalone application, clicked through its real
# window with xdotool on a virtual display: a cabinet stepped, a stage bypassed,
# a knob dragged, presets saved and loaded through the dialogs, a WAV imported
# into channel 2 and unloaded; then files dragged onto the window as a file
# manager does (XDND, by xdnd-drop): a WAV onto channel 1's photograph, a text
# file onto channel 2's and a preset onto the knobs. Each step is read back from
# a preset saved after it.
#   xvfb-run -a standalone_session.sh <Quillon executable> <xdnd-drop>
set -euo pipefail

app=$1
xdnd=$2
# A fresh home each run: the presets and the response are written there.
HOME=$(mktemp -d "${TMPDIR:-/tmp}/quillon-session.XXXXXX")
export HOME
presets=$HOME/.config/Quillon3Presets
fail() { echo "standalone session: $*" >&2; exit 1; }

# A short response in the home folder, where channel 2's browser opens.
python3 - "$HOME/room.wav" <<'PY'
import math, struct, sys, wave
w = wave.open(sys.argv[1], 'wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b''.join(struct.pack('<h', int(16000 * math.exp(-i / 400.0)) if i % 97 == 0 else 0) for i in range(2048)))
w.close()
PY

"$app" > /dev/null 2>&1 &
pid=$!
trap 'kill $pid 2> /dev/null || true; rm -rf "$HOME"' EXIT

window=""
for _ in $(seq 100); do   # up to 20 s: a busy machine starts it slowly
    window=$(xdotool search --name '^Quillon$' 2> /dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "no window"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"

# The editor is 810 x 600, centred across the window's width and at its bottom edge.
ox=$(( X + (WIDTH - 810) / 2 ))
oy=$(( Y + HEIGHT - 600 - 1 ))
click() { xdotool mousemove $(( ox + $1 )) $(( oy + $2 )) click 1; sleep 0.8; }

# Types a name into the file box of the dialog with this title and confirms it.
dialog() {
    local d=""
    for _ in $(seq 25); do
        d=$(xdotool search --name "$1" 2> /dev/null | head -n 1) && [ -n "$d" ] && break
        sleep 0.2
    done
    [ -n "$d" ] || fail "no dialog \"$1\""
    eval "$(xdotool getwindowgeometry --shell "$d")"
    xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT - 63 )) click 1
    sleep 0.3
    xdotool type --delay 20 "$2"
    xdotool key Return
    sleep 1
}

save() { click 438 19; dialog "Save preset to the desired location" "$1"; [ -f "$presets/$2" ] || fail "$2 not written"; }
attribute() { grep -o "$2=\"[^\"]*\"" "$presets/$1" | head -n 1; }
expect() { [ "$(attribute "$1" "$2")" = "$2=\"$3\"" ] || fail "$1: $(attribute "$1" "$2"), not $2=\"$3\""; }

# A new user finds the factory presets in the preset folder.
[ -f "$presets/Tweed Clean.qlx" ] || fail "the factory presets were not copied"
expect "1960 Crunch.qlx" c1Microphone 0.0500000007

click 193 365                                  # C1CabinetIncDec: +
save stepped.txt stepped.qlx                   # .txt becomes .qlx
expect stepped.qlx c1Cabinet 0.0199999996
grep -q sampleRate "$presets/stepped.qlx" && fail "a preset holds sampleRate"

click 71 508                                   # C1HPFBypass
xdotool mousemove $(( ox + 344 )) $(( oy + 547 )) mousedown 1 mousemove $(( ox + 344 )) $(( oy + 497 )) mouseup 1
sleep 0.8                                      # C1Level dragged up
save changed changed.qlx
expect changed.qlx c1HPFBypass 1
[ "$(attribute changed.qlx c1Level)" != 'c1Level="0.5"' ] || fail "the level knob did not move"

click 193 365                                  # another cabinet
click 71 508                                   # bypass off again
click 373 19                                   # Load
dialog "Select the preset you want to load" changed.qlx
sleep 0.5
save reloaded reloaded.qlx
cmp -s "$presets/changed.qlx" "$presets/reloaded.qlx" || fail "loading changed.qlx did not bring its settings back"

click 450 63                                   # C2ImportIR: Import IR...
click 500 127                                  # the first row of channel 2's browser: room.wav
save imported imported.qlx
expect imported.qlx c2extIR "$HOME/room.wav"
expect imported.qlx c2extIRLoaded 1

click 450 63                                   # Unload IR...
save unloaded unloaded.qlx
expect unloaded.qlx c2extIRLoaded 0

# Drags that hover over a point, where the probe reads the highlight's outline, and drop there.
drop() { "$xdnd" --probe "$1" "$2" "$window" "$3" "$4" "$5" > "$HOME/probe.txt" || fail "the drop of $5 did not finish"; sleep 0.8; }
outline() { sed -n 's/^probe //p' "$HOME/probe.txt"; }
green=3cd23c
red=e03030

drop $(( ox + 12 )) $(( oy + 205 )) $(( ox + 205 )) $(( oy + 205 )) "$HOME/room.wav"     # onto channel 1's photograph
[ "$(outline)" = $green ] || fail "the photograph was not outlined green under a response: $(outline)"
save dropped dropped.qlx
expect dropped.qlx c1extIR "$HOME/room.wav"
expect dropped.qlx c1extIRLoaded 1

echo "a cabinet I liked" > "$HOME/notes.txt"
drop $(( ox + 412 )) $(( oy + 205 )) $(( ox + 605 )) $(( oy + 205 )) "$HOME/notes.txt"   # onto channel 2's photograph
[ "$(outline)" = $red ] || fail "the photograph was not outlined red under a text file: $(outline)"
save refused refused.qlx
cmp -s "$presets/dropped.qlx" "$presets/refused.qlx" || fail "a dropped text file changed the settings"

drop $(( ox + 1 )) $(( oy + 300 )) $(( ox + 344 )) $(( oy + 547 )) "$presets/changed.qlx" # onto a knob: anywhere loads
[ "$(outline)" = $green ] || fail "the window was not outlined green under a preset: $(outline)"
save preset-dropped preset-dropped.qlx
expect preset-dropped.qlx c1HPFBypass 1
expect preset-dropped.qlx c1extIRLoaded 0
expect preset-dropped.qlx c1Level "$(attribute changed.qlx c1Level | sed 's/^c1Level="//; s/"$//')"

kill -0 $pid || fail "the application ended"
echo "standalone session: every step read back, drops included"
