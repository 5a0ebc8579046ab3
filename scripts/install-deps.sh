#!/usr/bin/env bash
# Installs everything the build and the tests need, from Debian's packages.
#
#   scripts/install-deps.sh            the Linux build and its tests
#   scripts/install-deps.sh windows    the Windows cross build and wine
set -euo pipefail

windows_packages=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev googletest wine64
)

linux_packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source juce-tools fst-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    zlib1g-dev libpng-dev libjpeg-dev libflac-dev
    libfftw3-dev
    libgtest-dev libgmock-dev libbenchmark-dev libzita-convolver-dev
    liblilv-dev lv2-dev xvfb xauth xdotool locales
    python3 python3-numpy python3-pil
)

if [ "${1:-}" = windows ]; then
    packages=("${windows_packages[@]}")
else
    packages=("${linux_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
