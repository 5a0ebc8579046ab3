#!/usr/bin/env bash
# Cross-builds the 64-bit Windows plug-in with Debian's mingw-w64: the VST2
# Quillon.dll and the Quillon.vst3 bundle, statically linked and stripped, with the
# test hosts that the Linux tests run under wine. Everything lands in build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"

scripts/install-deps.sh
scripts/install-deps.sh windows

# The libraries Debian has no Windows build of, built once per version of their recipe.
recipe="$(sha1sum scripts/build-windows-deps.sh cmake/mingw-w64-x86_64.cmake | sha1sum | cut -c1-12)"
prefix="${QUILLON_WINDOWS_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quillon/mingw-w64-$recipe}"
scripts/build-windows-deps.sh "$prefix"

cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DQUILLON_WINDOWS_PREFIX="$prefix" \
    -DJUCE_DIR="$(dirname "$(dpkg -L juce-modules-source | grep -m1 '/JUCEConfig.cmake$')")"
cmake --build build-windows -j"$(nproc)"

artefacts=build-windows/source/Quillon_artefacts/Release
echo "Windows plug-ins:"
echo "  VST2  $artefacts/VST/Quillon.dll"
echo "  VST3  $artefacts/VST3/Quillon.vst3"
