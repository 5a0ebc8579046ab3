#!/usr/bin/env bash
# Makes the Windows installer, Quillon-VERSION-win64-setup.exe, from a Windows build
# (scripts/build-windows.sh) with Debian's NSIS (packaging/windows/Quillon.nsi).
#
#   make-windows-installer.sh WINDOWS_BUILD_DIR OUT_DIR
set -euo pipefail
build="$(realpath "$1")" out="$2"
here="$(realpath "$(dirname "$0")/..")"
version="$("$here/scripts/version.sh")"
plugins="$build/source/Quillon_artefacts/Release"

mkdir -p "$out"
installer="$(realpath "$out")/Quillon-$version-win64-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" \
    -DVST2_DLL="$plugins/VST/Quillon.dll" \
    -DVST3_BUNDLE="$plugins/VST3/Quillon.vst3" \
    -DLICENSE_FILE="$here/LICENSE" \
    -DOUTFILE="$installer" \
    "$here/packaging/windows/Quillon.nsi"
echo "$installer"
