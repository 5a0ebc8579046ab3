#!/usr/bin/env bash
# The Windows installer under wine, run silently as an administrator's script runs it:
#  1. /S puts the VST3 bundle and the VST2 DLL in place and lists Quillon in
#     "Apps & features";
#  2. our Windows VST2 host loads the installed DLL, which sounds as the build's does;
#  3. it installs again over itself; /D= moves the DLL to another folder, and the next
#     update keeps it there;
#  4. the silent uninstaller removes what was installed and its registry entries, and
#     leaves the user's preset, settings and FFT cache and other plug-ins alone.
# WINE_SESSION names the wine session (wine.sh) whose fresh prefix it installs into.
#
#   windows_installer.sh INSTALLER VERSION BUILD_VST2_DLL BUILD_VST3_BUNDLE PLUGIN_RENDER_EXE WORK_DIR
set -euo pipefail
trap 'echo "windows_installer.sh: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
installer="$1" version="$2" built_dll="$3" built_vst3="$4" plugin_render="$5" work="$6"
here="$(dirname "$0")"
in_wine() { "$here/../windows/wine.sh" run "$WINE_SESSION" "$@"; }
rm -rf "$work"
mkdir -p "$work"

status=0
expect() {
    local what="$1"
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; status=1; fi
}

unix_path() { in_wine winepath -u "$1" | tr -d '\r'; }
folder_of() { unix_path "$(in_wine cmd /c echo "%$1%" | tr -d '\r')"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
settings_key='HKLM\Software\Quillon'
registry_value() { in_wine reg query "$1" /v "$2" 2> /dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
has_key() { in_wine reg query "$1" > /dev/null 2>&1; }
same_file() { cmp -s "$1" "$2"; }
same_tree() { diff -r "$1" "$2" > /dev/null; }
not() { ! "$@"; }

program_files="$(folder_of ProgramFiles)"
vst2_default="$program_files/Common Files/VST2"
vst2_moved="$(unix_path 'C:\Audio\VST2')"
vst3="$program_files/Common Files/VST3"
uninstaller="$program_files/Quillon/Uninstall Quillon.exe"
presets="$(folder_of APPDATA)/Quillon3Presets"
settings="$(folder_of APPDATA)/Quillon3.settings"
cache="$(folder_of LOCALAPPDATA)/Quillon/fft-wisdom.txt"

# What the user has before: another plug-in in each folder, a preset, settings, a cache.
mkdir -p "$vst2_default" "$vst3/Other.vst3/Contents/x86_64-win" "$presets" "$(dirname "$cache")"
echo other > "$vst2_default/Other.dll"
echo other > "$vst3/Other.vst3/Contents/x86_64-win/Other.vst3"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<QUILLONSETTINGS outputLevel="0.5"/>\n' > "$presets/Mine.qlx"
echo zoom=125 > "$settings"
echo cache > "$cache"
cp "$presets/Mine.qlx" "$work/Mine.qlx"
cp "$settings" "$work/settings"

# 1. A first installation, silent, into the default folders.
expect "the silent installer succeeds" in_wine "$installer" /S
expect "the VST2 DLL is the build's, in the default folder" same_file "$vst2_default/Quillon.dll" "$built_dll"
expect "the VST3 bundle is the build's" same_tree "$vst3/Quillon.vst3" "$built_vst3"
expect "Apps & features lists Quillon $version" test "$(registry_value "$uninstall_key" DisplayVersion)" = "$version"
expect "with its publisher" test "$(registry_value "$uninstall_key" Publisher)" = "Quillon Audio"
expect "with its size" test "$(($(registry_value "$uninstall_key" EstimatedSize)))" -gt 10000
expect "and an uninstaller" test -f "$uninstaller"

# 2. The installed DLL in our host, against the build's.
expect "our host renders through the installed DLL" \
    in_wine "$plugin_render" vst2 'C:\Program Files\Common Files\VST2\Quillon.dll' "$work/installed.f32"
in_wine "$plugin_render" vst2 "$built_dll" "$work/built.f32"
expect "the installed DLL sounds as the build's" \
    /usr/bin/python3 "$here/../support/same_sound.py" "installed/built VST2" "$work/installed.f32" "$work/built.f32" 1e-6

# 3. Again over itself; then into another folder; then an update that remembers it.
expect "installing again over it succeeds" in_wine "$installer" /S
expect "the VST2 DLL is still the build's" same_file "$vst2_default/Quillon.dll" "$built_dll"
expect "installing with /D= succeeds" in_wine "$installer" /S '/D=C:\Audio\VST2'
expect "the DLL is in the /D= folder" same_file "$vst2_moved/Quillon.dll" "$built_dll"
expect "and no longer in the old one" test ! -e "$vst2_default/Quillon.dll"
expect "an update without /D= succeeds" in_wine "$installer" /S
expect "it keeps the DLL in the folder chosen before" same_file "$vst2_moved/Quillon.dll" "$built_dll"
expect "and puts none in the default folder" test ! -e "$vst2_default/Quillon.dll"

# 4. The silent uninstaller hands over to a copy of itself and returns at once: wait
#    for its last step, the removal of its registry entry.
expect "the silent uninstaller starts" in_wine "$uninstaller" /S
for _ in $(seq 120); do
    has_key "$uninstall_key" || break
    sleep 0.5
done
expect "Apps & features lists Quillon no more" not has_key "$uninstall_key"
expect "its own registry key is gone" not has_key "$settings_key"
expect "the VST2 DLL is gone" test ! -e "$vst2_moved/Quillon.dll"
expect "the VST3 bundle is gone" test ! -e "$vst3/Quillon.vst3"
expect "the uninstaller and its folder are gone" test ! -e "$program_files/Quillon"
expect "the other VST2 plug-in stays" test -f "$vst2_default/Other.dll"
expect "the other VST3 plug-in stays" test -f "$vst3/Other.vst3/Contents/x86_64-win/Other.vst3"
expect "the user's preset stays as it was" same_file "$presets/Mine.qlx" "$work/Mine.qlx"
expect "the user's settings stay as they were" same_file "$settings" "$work/settings"
expect "the FFT cache stays" test -f "$cache"
exit $status
