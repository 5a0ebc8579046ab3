#!/usr/bin/env bash
# Installs everything the build and the tests need, from Debian's packages.
#
#   scripts/install-deps.sh            the Linux build and its tests
#   scripts/install-deps.sh windows    the Windows cross build, wine and the installer's NSIS
set -euo pipefail

windows_packages=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev googletest wine64 nsis
)

linux_packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source juce-tools fst-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    zlib1g-dev libpng-dev libjpeg-dev libflac-dev
    libfftw3-dev libexpat1-dev
    libgtest-dev libgmock-dev libbenchmark-dev libzita-convolver-dev jconvolver
    liblilv-dev lv2-dev xvfb xauth xdotool locales
    python3 python3-numpy python3-pil
    # The Debian package: its dependencies, its check, and lv2ls for its test.
    dpkg-dev lintian lilv-utils
)

# Installed without what they recommend. Ardour is here for the test that loads the LV2
# bundle into its headless Lua session tool (ardour7-lua): about 22 MB to download and
# 110 MB installed, with its libraries; the video timeline it recommends is left out.
linux_packages_alone=(
    ardour
)

if [ "${1:-}" = windows ]; then
    packages=("${windows_packages[@]}")
    packages_alone=()
else
    packages=("${linux_packages[@]}")
    packages_alone=("${linux_packages_alone[@]}")
fi

missing_of() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_alone < <(missing_of "${packages_alone[@]}")

if [ ${#missing[@]} -gt 0 ] || [ ${#missing_alone[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]} ${missing_alone[*]}"
    $sudo apt-get update -qq
    [ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    [ ${#missing_alone[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing_alone[@]}"
fi
