#!/usr/bin/env bash
# Installs the dependencies, builds every plug-in format and the renderer, renders
# the demo clips through the default settings and the example presets into out/,
# and lists everything it made.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" # lets clones in other folders share ccache's results

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target Quillon_All quillon-render

render=build/bin/quillon-render
mkdir -p out
rendered=()
for clip in examples/di-guitar.wav examples/di-bass.wav; do
    name=$(basename "$clip" .wav)
    "$render" "$clip" "out/$name-default.wav" --force --quiet
    rendered+=("out/$name-default.wav")
done
for preset in examples/*.qlx; do
    name=$(basename "$preset" .qlx)
    clip=examples/di-guitar.wav
    [[ "$name" == bass* ]] && clip=examples/di-bass.wav
    "$render" "$clip" "out/$name.wav" --preset "$preset" --force --quiet
    rendered+=("out/$name.wav")
done

artefacts=build/source/Quillon_artefacts/Release
echo
echo "Plug-ins:"
echo "  VST2        $artefacts/VST/libQuillon.so"
echo "  VST3        $artefacts/VST3/Quillon.vst3"
echo "  LV2         $artefacts/LV2/Quillon.lv2"
echo "  Standalone  $artefacts/Standalone/Quillon"
echo "  Renderer    $render"
echo "Rendered demos:"
printf '  %s\n' "${rendered[@]}"
echo "Install into your DAW's folders with scripts/install.sh."
