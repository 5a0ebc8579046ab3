#!/usr/bin/env bash
# Without a display the Standalone application says that it needs one and ends with
# status 1: with no DISPLAY at all, and with one that names no running X server.
#   standalone_needs_display.sh <Quillon executable>
set -uo pipefail

failed=0
for display in "" ":4711"; do
    output=$(env -u WAYLAND_DISPLAY DISPLAY="$display" timeout 20 "$1" 2>&1)
    status=$?

    if [ "$status" -ne 1 ] || ! grep -qi "display" <<< "$output"; then
        echo "DISPLAY=\"$display\": status $status, said: $output" >&2
        failed=1
    fi
done
exit $failed
