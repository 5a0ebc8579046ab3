#!/usr/bin/env bash
# Writes docs/editor.png: the plug-in window as our VST2 host shows it, opened
# through the VST2 interface into an X11 window on a virtual display.
# Channel 2 is set to "Top Boost 57 Off Axis Mid" through host parameters so
# the two channels differ.
#
#   scripts/editor-screenshot.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
cmake --build "$build" --target vst2-editor-screenshot

plugin="$(find "$build/source/Quillon_artefacts" -path '*/VST/libQuillon.so' | head -n 1)"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

# A home of its own: the editor makes its preset folder there.
HOME="$home" xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/tests/vst2-editor-screenshot" "$plugin" docs/editor.png \
    12=0.16 13=0.05 14=0.02 15=0.02
echo "wrote docs/editor.png"
