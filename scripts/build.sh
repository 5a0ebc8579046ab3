#!/usr/bin/env bash
# Installs the dependencies, builds every plug-in format and lists what was built.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

artefacts=build/source/Quillon_artefacts/Release
echo
echo "Built:"
echo "  VST2        $artefacts/VST/libQuillon.so"
echo "  VST3        $artefacts/VST3/Quillon.vst3"
echo "  LV2         $artefacts/LV2/Quillon.lv2"
echo "  Standalone  $artefacts/Standalone/Quillon"
