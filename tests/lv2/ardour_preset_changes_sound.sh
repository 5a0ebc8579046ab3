#!/usr/bin/env bash
# Loads the built LV2 bundle into Debian's headless Ardour (ardour7-lua) and checks
# that one of its factory presets, loaded as Ardour loads presets, changes the sound.
#
#   ardour_preset_changes_sound.sh ARDOUR_LUA LV2_DIR PLUGIN_URI WORK_DIR
set -euo pipefail
lua_session="$1" lv2dir="$2" uri="$3" work="$4"

rm -rf "$work"
mkdir -p "$work/home"

# Ardour keeps its configuration in the home folder and finds LV2 plug-ins on LV2_PATH.
HOME="$work/home" LV2_PATH="$lv2dir" "$lua_session" "$(dirname "$0")/ardour_preset_changes_sound.lua" "$work/session" "$uri"
