#!/usr/bin/env bash
# Packs the built plug-ins for users into dist/:
#   Quillon-VERSION-win64-setup.exe       the Windows installer (scripts/make-windows-installer.sh)
#   quillon_VERSION_amd64.deb             the Debian package (scripts/make-deb.sh)
#   Quillon-VERSION-linux-x86_64.tar.gz   VST2, VST3, LV2, Standalone and quillon-render (from build/)
#   Quillon-VERSION-win64.zip             the VST2 DLL and the VST3 bundle (from build-windows/)
# The archives hold the README and the licence. Run scripts/build.sh and
# scripts/build-windows.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."

version="$(scripts/version.sh)"
linux=build/source/Quillon_artefacts/Release
windows=build-windows/source/Quillon_artefacts/Release

for artefact in "$linux/VST/libQuillon.so" build/bin/quillon-render "$windows/VST/Quillon.dll"; do
    if [ ! -e "$artefact" ]; then
        echo "Missing $artefact: run scripts/build.sh and scripts/build-windows.sh first." >&2
        exit 1
    fi
done
scripts/install-deps.sh
scripts/install-deps.sh windows

mkdir -p dist
scripts/make-windows-installer.sh build-windows dist > /dev/null
scripts/make-deb.sh build dist > /dev/null

staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT

linux_name="Quillon-$version-linux-x86_64"
mkdir -p "$staging/$linux_name"/{vst,vst3,lv2,bin}
cp "$linux/VST/libQuillon.so" "$staging/$linux_name/vst/Quillon.so"
cp -r "$linux/VST3/Quillon.vst3" "$staging/$linux_name/vst3/"
cp -r "$linux/LV2/Quillon.lv2" "$staging/$linux_name/lv2/"
cp "$linux/Standalone/Quillon" "$staging/$linux_name/bin/quillon"
cp build/bin/quillon-render "$staging/$linux_name/bin/"
cp README.md LICENSE "$staging/$linux_name/"
tar -C "$staging" -czf "dist/$linux_name.tar.gz" "$linux_name"

windows_name="Quillon-$version-win64"
mkdir -p "$staging/$windows_name"
cp "$windows/VST/Quillon.dll" "$staging/$windows_name/"
cp -r "$windows/VST3/Quillon.vst3" "$staging/$windows_name/"
cp README.md LICENSE "$staging/$windows_name/"
rm -f "dist/$windows_name.zip"
(cd "$staging" && /usr/bin/python3 -m zipfile -c "$OLDPWD/dist/$windows_name.zip" "$windows_name")

ls -l "dist/Quillon-$version-win64-setup.exe" "dist/quillon_${version}_amd64.deb" \
    "dist/$linux_name.tar.gz" "dist/$windows_name.zip"
