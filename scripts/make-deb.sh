#!/usr/bin/env bash
# Makes the Debian package, quillon_VERSION_amd64.deb, from a Linux build (scripts/build.sh):
# the plug-ins in /usr/lib/{vst,vst3,lv2}, quillon and quillon-render in /usr/bin, the
# desktop entry, icon, manual pages, copyright and changelog from packaging/linux/.
# Depends comes from the binaries (dpkg-shlibdeps).
#
#   make-deb.sh LINUX_BUILD_DIR OUT_DIR [--fast]
#
# --fast compresses with gzip at its fastest, for tests, which need the same package
# in minutes less (and lintian refuses an uncompressed one).
set -euo pipefail
build="$(realpath "$1")" out="$2"
# The four plug-in binaries share most of their bytes (the artwork): xz at its largest
# dictionary, in one stream, stores them nearly once.
compression=(-Zxz -z9 --threads-max=1)
[ "${3:-}" = --fast ] && compression=(-Zgzip -z1)
here="$(realpath "$(dirname "$0")/..")"
linux="$here/packaging/linux"
version="$("$here/scripts/version.sh")"
artefacts="$build/source/Quillon_artefacts/Release"

changelog_version="$(dpkg-parsechangelog -l "$linux/changelog" -S Version)"
if [ "$changelog_version" != "$version" ]; then
    echo "packaging/linux/changelog starts at $changelog_version, not $version: add an entry for $version." >&2
    exit 1
fi

staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
umask 022
root="$staging/quillon"

install -D -m 644 "$artefacts/VST/libQuillon.so" "$root/usr/lib/vst/Quillon.so"
mkdir -p "$root/usr/lib/vst3" "$root/usr/lib/lv2"
cp -r "$artefacts/VST3/Quillon.vst3" "$root/usr/lib/vst3/"
cp -r "$artefacts/LV2/Quillon.lv2" "$root/usr/lib/lv2/"
install -D -m 755 "$artefacts/Standalone/Quillon" "$root/usr/bin/quillon"
install -D -m 755 "$build/bin/quillon-render" "$root/usr/bin/quillon-render"
install -D -m 644 "$linux/quillon.desktop" "$root/usr/share/applications/quillon.desktop"
install -D -m 644 "$linux/quillon.png" "$root/usr/share/icons/hicolor/256x256/apps/quillon.png"
install -D -m 644 "$linux/copyright" "$root/usr/share/doc/quillon/copyright"
mkdir -p "$root/usr/share/man/man1"
for page in quillon.1 quillon-render.1; do
    gzip -9n < "$linux/$page" > "$root/usr/share/man/man1/$page.gz"
done
gzip -9n < "$linux/changelog" > "$root/usr/share/doc/quillon/changelog.gz"
find "$root" -type d -exec chmod 755 {} +
find "$root/usr/lib" -type f -exec chmod 644 {} +

# As Debian's own packages are: no symbols, no build notes.
mapfile -t elves < <(find "$root/usr" -type f -exec sh -c 'head -c4 "$1" | grep -q "^.ELF"' sh {} \; -print)
strip --strip-unneeded --remove-section=.comment --remove-section=.note "${elves[@]}"

# dpkg-shlibdeps reads the package's name from a debian/control beside it.
mkdir -p "$staging/debian"
printf 'Source: quillon\n\nPackage: quillon\nArchitecture: amd64\n' > "$staging/debian/control"
depends="$(cd "$staging" && dpkg-shlibdeps -O "${elves[@]}" 2> /dev/null | sed -n 's/^shlibs:Depends=//p')"
# JUCE opens the X libraries itself when a window appears, so no binary may name them.
for library in libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2 libxrender1; do
    [[ ", $depends," == *", $library"[\ ,]* ]] || depends="$depends, $library"
done

mkdir -p "$root/DEBIAN"
sed -e "s/@VERSION@/$version/" \
    -e "s/@INSTALLED_SIZE@/$(du -sk "$root/usr" | cut -f1)/" \
    -e "s/@DEPENDS@/$depends/" \
    "$linux/control.in" > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out"
package="$(realpath "$out")/quillon_${version}_amd64.deb"
dpkg-deb --root-owner-group "${compression[@]}" --build "$root" "$package" > /dev/null
echo "$package"
