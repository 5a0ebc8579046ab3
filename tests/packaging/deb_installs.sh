#!/usr/bin/env bash
# Installs the Debian package with dpkg into a throw-away root that knows the packages it
# depends on as this machine has them (so dpkg checks Depends), and requires that:
#  - quillon-render runs from the PATH and gives the package's version;
#  - lv2ls finds the plug-in in the installed LV2 folder, and the installed (stripped)
#    bundle renders as the build's does in our LV2 host;
#  - every file is where hosts and desktops look;
#  - removing the package leaves nothing behind.
#
#   deb_installs.sh PACKAGE VERSION LV2_URI BUILD_LV2_DIR LV2_RENDER WORK_DIR
set -euo pipefail
package="$1" version="$2" uri="$3" build_lv2="$4" lv2_render="$5" work="$6"
same_sound="$(dirname "$0")/../support/same_sound.py"
root="$work/root"

rm -rf "$work"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
# Each as installed here, but owning no files in the root.
mapfile -t depends < <(dpkg-deb -f "$package" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g' | sort -u)
for name in "${depends[@]}"; do
    dpkg -s "$name" >> "$root/var/lib/dpkg/status"
    echo >> "$root/var/lib/dpkg/status"
    touch "$root/var/lib/dpkg/info/$(dpkg-query -W -f='${binary:Package}' "$name").list"
done
in_root() { dpkg --root="$root" --force-not-root "$@"; }

status=0
expect() {
    local what="$1"
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; status=1; fi
}

in_root -i "$package"

for file in usr/lib/vst/Quillon.so usr/lib/vst3/Quillon.vst3/Contents/x86_64-linux/Quillon.so \
            usr/lib/lv2/Quillon.lv2/manifest.ttl usr/bin/quillon usr/bin/quillon-render \
            usr/share/applications/quillon.desktop usr/share/icons/hicolor/256x256/apps/quillon.png \
            usr/share/man/man1/quillon-render.1.gz usr/share/man/man1/quillon.1.gz \
            usr/share/doc/quillon/copyright usr/share/doc/quillon/changelog.gz; do
    expect "/$file installed" test -f "$root/$file"
done

expect "quillon-render --version from the PATH" \
    test "$(PATH="$root/usr/bin:$PATH" quillon-render --version)" = "quillon-render $version"
expect "lv2ls finds $uri" sh -c 'LV2_PATH="$1" lv2ls | grep -qxF "$2"' sh "$root/usr/lib/lv2" "$uri"

/usr/bin/python3 -c "import numpy as np; np.random.default_rng(5).uniform(-0.25, 0.25, 48000).astype('<f4').tofile('$work/input.f32')"
"$lv2_render" "$root/usr/lib/lv2" "$uri" 48000 2 512 "$work/input.f32" "$work/installed.f32"
"$lv2_render" "$build_lv2" "$uri" 48000 2 512 "$work/input.f32" "$work/built.f32"
expect "the installed LV2 plug-in sounds as the build's" \
    /usr/bin/python3 "$same_sound" "installed/built LV2" "$work/installed.f32" "$work/built.f32" 1e-6

in_root -r quillon
expect "dpkg knows quillon no more" sh -c '! dpkg-query --admindir="$1" -W -f="\${Status}" quillon 2> /dev/null | grep -q installed' \
    sh "$root/var/lib/dpkg"
left="$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/*")"
expect "nothing left outside dpkg's own folder${left:+: $left}" test -z "$left"
exit $status
