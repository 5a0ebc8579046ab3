#!/usr/bin/env bash
# Builds, for 64-bit Windows, the static libraries that Debian ships only for Linux:
# libjpeg-turbo and libpng (JUCE always compiles its JPEG and PNG loaders),
# single-precision FFTW and expat (our XML reader), from Debian's own source packages.
#
#   scripts/build-windows-deps.sh PREFIX
#
# A finished prefix is left alone, so clones on one machine share it.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
prefix="$1"
host=x86_64-w64-mingw32

[ -f "$prefix/.complete" ] && exit 0

# Source packages come from the same mirror as the machine's binary packages.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
sources=/etc/apt/sources.list.d/quillon-deb-src.sources
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    for list in /etc/apt/sources.list.d/*.sources; do
        grep -q "^Types: deb$" "$list" && sed 's/^Types: deb$/Types: deb-src/' "$list"
    done | $sudo tee "$sources" > /dev/null
    $sudo apt-get update -qq
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fetch() # fetch PACKAGE [FALLBACK_RELEASE]: the newest source the mirror holds
{
    apt-get source -qq "$1" > /dev/null 2>&1 || apt-get source -qq "$1/$2" > /dev/null
}
fetch libjpeg-turbo bookworm
fetch libpng1.6 bookworm   # a security update's source may not have reached the mirror
fetch fftw3 bookworm
fetch expat bookworm

export CC=$host-gcc-posix CXX=$host-g++-posix
jobs="$(nproc)"
rm -rf "$prefix"
mkdir -p "$prefix"

# Static zlib from Debian's mingw package, with the pkg-config file it lacks. Alone in
# the prefix, it is found before the DLL's import library beside the original.
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
cp /usr/$host/lib/libz.a "$prefix/lib/"
cp /usr/$host/include/zlib.h /usr/$host/include/zconf.h "$prefix/include/"
cat > "$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
Name: zlib
Description: zlib, static, for Windows
Version: $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
EOF

# No SIMD: it needs nasm, and the editor decodes only a few small JPEGs.
cmake -S libjpeg-turbo-*/ -B jpeg -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF > /dev/null
cmake --build jpeg -j"$jobs" --target install > /dev/null
cp libjpeg-turbo-*/jpegint.h "$prefix/include/" # JUCE's loader asks for libjpeg's internals

(cd libpng1.6-*/ && ./configure -q --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" && make -s -j"$jobs" install) > /dev/null 2>&1

# The same SIMD kernels as Debian's Linux build, so both pick the same plans.
(cd fftw3-*/ && ./configure -q --host=$host --prefix="$prefix" --disable-shared --enable-static \
    --enable-single --enable-sse2 --enable-avx --with-our-malloc --disable-fortran --disable-doc && make -s -j"$jobs" install) > /dev/null

# Debian's source keeps the library in expat/, with its CMake build. We refuse document
# type declarations, so the DTD machinery is left out (Debian's patches to it also
# assume the autotools build).
cmake -S expat-*/expat -B expat -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_DTD=OFF \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF > /dev/null
cmake --build expat -j"$jobs" --target install > /dev/null

touch "$prefix/.complete"
echo "Windows libraries built in $prefix"
