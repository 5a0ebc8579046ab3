#!/usr/bin/env bash
# Writes the plug-in window as our VST2 host shows it, opened through the VST2
# interface into a host window on a virtual display:
#
#   scripts/editor-screenshot.sh [BUILD]              docs/editor.png, Linux build (default build/)
#   scripts/editor-screenshot.sh --zoom 200 [BUILD]   docs/editor-200.png, the window at 200 %
#   scripts/editor-screenshot.sh --windows            docs/editor-windows.png, build-windows/ under wine
#   scripts/editor-screenshot.sh --windows --scale 150
#                                                     docs/editor-windows-150.png, on a display
#                                                     Windows scales to 150 %
#
# Channel 2 is set to "Top Boost 57 Off Axis Mid" through host parameters so
# the two channels differ. A zoom is the user's own setting, so it is written
# into the settings file of the scratch home the window opens in.
set -euo pipefail
cd "$(dirname "$0")/.."

channel2=(12=0.16 13=0.05 14=0.02 15=0.02)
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

zoom=100
if [ "${1:-}" = --zoom ]; then
    zoom=${2:?--zoom needs a percentage: 75, 100, 125, 150 or 200}
    shift 2
fi
case $zoom in
    75|100|125|150|200) ;;
    *) echo "the window zooms to 75, 100, 125, 150 or 200 %, not $zoom" >&2; exit 2 ;;
esac

out=docs/editor.png
if [ "$zoom" != 100 ]; then
    out=docs/editor-$zoom.png
    mkdir -p "$scratch/.config"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoom" val="%s"/>\n</PROPERTIES>\n' "$zoom" \
        > "$scratch/.config/Quillon3.settings"
fi

build="${1:-build}"
cmake --build "$build" --target vst2-editor-screenshot
plugin="$(find "$build/source/Quillon_artefacts" -path '*/VST/libQuillon.so' | head -n 1)"

# A home of its own: the editor makes its preset folder there and reads the zoom from there.
HOME="$scratch" xvfb-run -a -s "-screen 0 1700x1300x24" "$build/tests/vst2-editor-screenshot" "$plugin" "$out" "${channel2[@]}"
echo "wrote $out"
