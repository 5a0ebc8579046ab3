#!/usr/bin/env bash
# Each plug-in library exports its format's entry points and nothing else, so that a
# host holding two builds of the plug-in never binds one's code to the other's.
#
#   plugin_exports.sh VST2_LIBRARY VST3_LIBRARY LV2_LIBRARY
set -euo pipefail

failed=0
check() {
    local library="$1" expected="$2"
    local exported
    exported="$(nm -D --defined-only "$library" | awk '{ print $3 }' | sort | tr '\n' ' ')"
    if [ "$exported" != "$expected" ]; then
        echo "$library exports: $exported" >&2
        echo "expected only:    $expected" >&2
        failed=1
    fi
    if readelf --dyn-syms "$library" | grep -q UNIQUE; then
        echo "$library has GNU-unique symbols, which keep it from ever being unloaded" >&2
        failed=1
    fi
}

check "$1" "VSTPluginMain "
check "$2" "GetPluginFactory ModuleEntry ModuleExit "
check "$3" "lv2_descriptor lv2ui_descriptor "
exit $failed
