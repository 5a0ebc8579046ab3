#!/usr/bin/env bash
# The Standalone application opens its window on a virtual display and keeps
# running: still alive when the time runs out, so it neither crashed nor quit.
#   standalone_runs.sh <Quillon executable>
set -uo pipefail

timeout 6 xvfb-run -a -s "-screen 0 1024x768x24" "$1"
status=$?

if [ "$status" -ne 124 ]; then
    echo "the Standalone application ended by itself with status $status" >&2
    exit 1
fi
