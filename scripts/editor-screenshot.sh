#!/usr/bin/env bash
# Writes the plug-in window as our VST2 or VST3 host shows it, opened through the
# format's interface into a host window on a virtual display:
#
#   scripts/editor-screenshot.sh [BUILD]                      docs/editor.png, Linux build (default build/)
#   scripts/editor-screenshot.sh --zoom 200 [BUILD]           docs/editor-200.png, the window at 200 %
#   scripts/editor-screenshot.sh --vst3 --zoom 150 [BUILD]    docs/editor-vst3-150.png, the VST3 editor at 150 %
#   scripts/editor-screenshot.sh --vst3 --scale 150 [BUILD]   docs/editor-vst3-scale-150.png, the VST3 host's content scale 1.5
#   scripts/editor-screenshot.sh --windows                    docs/editor-windows.png, build-windows/ under wine
#   scripts/editor-screenshot.sh --windows --scale 150        docs/editor-windows-150.png, on a display Windows
#                                                             scales to 150 %
#
# Channel 2 is set to "Top Boost 57 Off Axis Mid" through host parameters so
# the two channels differ. A zoom is the user's own setting, so it is written
# into the settings file of the scratch home the window opens in; a content scale
# is the host's, given to the view as a VST3 host does.
set -euo pipefail
cd "$(dirname "$0")/.."

channel2=(12=0.16 13=0.05 14=0.02 15=0.02)
channel2_vst3=(12="Top Boost" 13=57 14="Off Axis" 15=Mid) # the same, as the VST3 controller's texts
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

if [ "${1:-}" = --windows ]; then
    scale=100 out=docs/editor-windows.png
    if [ "${2:-}" = --scale ]; then
        scale=${3:?--scale needs a percentage, e.g. 150}
        out=docs/editor-windows-$scale.png
    fi
    cmake --build build-windows --target vst2-editor-screenshot
    tests/windows/wine.sh start "$scratch"
    tests/windows/wine.sh run-at-scale "$scratch" "$scale" build-windows/bin/vst2-editor-screenshot.exe \
        build-windows/source/Quillon_artefacts/Release/VST/Quillon.dll "$out" "${channel2[@]}"
    tests/windows/wine.sh stop "$scratch"
    echo "wrote $out"
    exit 0
fi

format=vst2 zoom=100 scale=100
while [ $# -gt 0 ]; do
    case $1 in
        --vst3) format=vst3; shift ;;
        --zoom) zoom=${2:?--zoom needs a percentage: 75, 100, 125, 150 or 200}; shift 2 ;;
        --scale) scale=${2:?--scale needs a percentage from 100 to 300}; shift 2 ;;
        *) break ;;
    esac
done
case $zoom in
    75|100|125|150|200) ;;
    *) echo "the window zooms to 75, 100, 125, 150 or 200 %, not $zoom" >&2; exit 2 ;;
esac
if ! [[ $scale =~ ^[0-9]+$ ]] || [ "$scale" -lt 100 ] || [ "$scale" -gt 300 ]; then
    echo "a content scale is a percentage from 100 to 300, not $scale" >&2
    exit 2
fi
if [ "$scale" != 100 ] && [ "$format" != vst3 ]; then
    echo "--scale is a VST3 host's content scale: add --vst3" >&2
    exit 2
fi

out=docs/editor
[ "$format" = vst3 ] && out+=-vst3
[ "$zoom" != 100 ] && out+=-$zoom
[ "$scale" != 100 ] && out+=-scale-$scale
out+=.png

if [ "$zoom" != 100 ]; then
    mkdir -p "$scratch/.config"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoom" val="%s"/>\n</PROPERTIES>\n' "$zoom" \
        > "$scratch/.config/Quillon3.settings"
fi

build="${1:-build}"
cmake --build "$build" --target $format-editor-screenshot
if [ "$format" = vst3 ]; then
    plugin="$(find "$build/source/Quillon_artefacts" -type d -path '*/VST3/Quillon.vst3' | head -n 1)"
    program=("$build/tests/vst3-editor-screenshot" --scale "$(printf '%d.%02d' $((scale / 100)) $((scale % 100)))")
    channel2=("${channel2_vst3[@]}")
else
    plugin="$(find "$build/source/Quillon_artefacts" -path '*/VST/libQuillon.so' | head -n 1)"
    program=("$build/tests/vst2-editor-screenshot")
fi

# A screen that holds the window whole: 1700 x 1300 holds it at 200 %.
width=$(( 810 * zoom * scale / 10000 + 1 )) height=$(( 600 * zoom * scale / 10000 + 1 ))
screen="$(( width > 1700 ? width : 1700 ))x$(( height > 1300 ? height : 1300 ))x24"

# A home of its own: the editor makes its preset folder there and reads the zoom from there.
HOME="$scratch" xvfb-run -a -s "-screen 0 $screen" "${program[@]}" "$plugin" "$out" "${channel2[@]}"
echo "wrote $out"
