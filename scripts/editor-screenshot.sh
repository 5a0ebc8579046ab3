#!/usr/bin/env bash
# Writes the plug-in window as our VST2 host shows it, opened through the VST2
# interface into a host window on a virtual display:
#
#   scripts/editor-screenshot.sh [BUILD]   docs/editor.png, Linux build (default build/)
#   scripts/editor-screenshot.sh --windows docs/editor-windows.png, build-windows/ under wine
#
# Channel 2 is set to "Top Boost 57 Off Axis Mid" through host parameters so
# the two channels differ.
set -euo pipefail
cd "$(dirname "$0")/.."

channel2=(12=0.16 13=0.05 14=0.02 15=0.02)
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

if [ "${1:-}" = --windows ]; then
    cmake --build build-windows --target vst2-editor-screenshot
    tests/windows/wine.sh start "$scratch"
    tests/windows/wine.sh run "$scratch" build-windows/bin/vst2-editor-screenshot.exe \
        build-windows/source/Quillon_artefacts/Release/VST/Quillon.dll docs/editor-windows.png "${channel2[@]}"
    tests/windows/wine.sh stop "$scratch"
    echo "wrote docs/editor-windows.png"
    exit 0
fi

build="${1:-build}"
cmake --build "$build" --target vst2-editor-screenshot
plugin="$(find "$build/source/Quillon_artefacts" -path '*/VST/libQuillon.so' | head -n 1)"

# A home of its own: the editor makes its preset folder there.
HOME="$scratch" xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/vst2-editor-screenshot" "$plugin" docs/editor.png "${channel2[@]}"
echo "wrote docs/editor.png"
