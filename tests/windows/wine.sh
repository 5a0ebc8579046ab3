#!/usr/bin/env bash
# One wine session for a test run: a virtual display, a wine prefix and a wineserver
# kept up between programs, so no test pays wine's start-up alone. Wine creates no
# window without a display, and JUCE's plug-ins need one for their message window
# (timers, and so parameter changes) as well as for their editors.
#
#   wine.sh start SESSION_DIR
#   wine.sh run SESSION_DIR PROGRAM.exe [ARGUMENT...]
#   wine.sh run-at-scale SESSION_DIR PERCENT PROGRAM.exe [ARGUMENT...]
#                                 as run, on a display scaled as Windows' display
#                                 settings do (125, 150, 200 ...); QUILLON_DISPLAY_SCALE
#                                 tells the program the scale
#   wine.sh stop SESSION_DIR
set -euo pipefail
command="$1" session="$(realpath -m "$2")"
shift 2

export WINEPREFIX="$session/prefix" WINEDEBUG=-all

case "$command" in
start)
    mkdir -p "$session"
    "$0" stop "$session"
    # A fresh prefix for every run: nothing one run installed or wrote is there for the next.
    rm -rf "$WINEPREFIX"
    # Large enough for the plug-in window at 200 %. Never display 0: JUCE in the other
    # tests' plug-ins connects there when DISPLAY is unset, and would lose its
    # connection when this server stops.
    rm -f "$session/display"
    for number in $(seq 90 189); do
        [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -screen 0 1800x1300x24 -nolisten tcp > "$session/xvfb.log" 2>&1 &
        pid=$!
        for _ in $(seq 100); do
            [ -S "/tmp/.X11-unix/X$number" ] || ! kill -0 "$pid" 2> /dev/null && break
            sleep 0.1
        done
        if kill -0 "$pid" 2> /dev/null; then
            echo "$pid" > "$session/xvfb.pid"
            echo "$number" > "$session/display"
            break
        fi
    done
    [ -s "$session/display" ] || { echo "wine.sh: no free display for Xvfb" >&2; exit 1; }
    export DISPLAY=":$(cat "$session/display")"
    # Whatever stays running must not hold the caller's output open: ctest waits for it.
    mkdir -p "$WINEPREFIX"
    wineserver -p > /dev/null 2>&1
    # A 64-bit-only wine reports its missing 32-bit half here, and goes on.
    wine wineboot --init > /dev/null 2>&1 || true
    ;;
run)
    export DISPLAY=":$(cat "$session/display")"
    exec wine "$@" < /dev/null
    ;;
run-at-scale)
    percent="$1"
    shift
    export DISPLAY=":$(cat "$session/display")"
    display_dpi() { wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1; }
    # Back to 96 dots per inch (100 %) for the programs after this one, whatever happens.
    trap 'display_dpi 96' EXIT
    display_dpi $((96 * percent / 100))
    QUILLON_DISPLAY_SCALE="$percent" wine "$@" < /dev/null
    ;;
stop)
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k 2> /dev/null || true
        wineserver -w
    fi
    if [ -f "$session/xvfb.pid" ]; then
        kill "$(cat "$session/xvfb.pid")" 2> /dev/null || true
        rm -f "$session/xvfb.pid"
    fi
    ;;
*)
    echo "usage: wine.sh start|run|run-at-scale|stop SESSION_DIR [PERCENT] [PROGRAM ARGUMENT...]" >&2
    exit 2
    ;;
esac
