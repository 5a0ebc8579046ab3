#!/usr/bin/env bash
# Installs the built plug-ins where Linux DAWs look for them.
#
#   scripts/install.sh            per user: ~/.vst, ~/.vst3, ~/.lv2, programs in ~/.local/bin
#   scripts/install.sh PREFIX     system-wide: PREFIX/lib/{vst,vst3,lv2}, programs in PREFIX/bin
#                                 (for example /usr/local, which needs root)
set -euo pipefail
cd "$(dirname "$0")/.."

artefacts=build/source/Quillon_artefacts/Release
if [ ! -f "$artefacts/VST/libQuillon.so" ]; then
    echo "Nothing built yet: run scripts/build.sh first." >&2
    exit 1
fi

if [ $# -ge 1 ]; then
    vst="$1/lib/vst" vst3="$1/lib/vst3" lv2="$1/lib/lv2" bin="$1/bin"
else
    vst="$HOME/.vst" vst3="$HOME/.vst3" lv2="$HOME/.lv2" bin="$HOME/.local/bin"
fi

mkdir -p "$vst" "$vst3" "$lv2" "$bin"
install -m 644 "$artefacts/VST/libQuillon.so" "$vst/Quillon.so"
rm -rf "$vst3/Quillon.vst3" "$lv2/Quillon.lv2"
cp -r "$artefacts/VST3/Quillon.vst3" "$vst3/"
cp -r "$artefacts/LV2/Quillon.lv2" "$lv2/"
install -m 755 "$artefacts/Standalone/Quillon" "$bin/quillon"
install -m 755 build/bin/quillon-render "$bin/quillon-render"

echo "Installed:"
echo "  VST2        $vst/Quillon.so"
echo "  VST3        $vst3/Quillon.vst3"
echo "  LV2         $lv2/Quillon.lv2"
echo "  Standalone  $bin/quillon"
echo "  Renderer    $bin/quillon-render"
