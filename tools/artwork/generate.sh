#!/bin/sh
# Draws every image of the editor, at 1x into resources/images and at twice
# the size into resources/images-2x (same relative paths and names), and the
# contact sheets into docs/. Needs tools/install-artwork-deps.sh.
# Deterministic: the same scripts and packages give the same files.
#
#   tools/artwork/generate.sh [all|ui|render|finish|sheets|check]
#
#   SCALES="1 2"      the sets to make (default both; SCALES=2 for the 2x set only)
#   ARTWORK_RAW=DIR   raw renders (default build/artwork-raw; the 2x ones in DIR/2x)
#   CABINETS="A|B"    photographs to render, in this order (default: all)
#   SETS="1 2"        overlay sets to render (default: all seven)
#
# Resumable: raw renders that exist are kept, images are finished only when
# missing or older than their raw renders, and every file is written under a
# temporary name first. Stop a run at any point and start it again to go on.
#
# The Blender renders run on one thread at nice 19, one Blender at a time:
# every Blender and every heavy step holds the lock file $ARTWORK_RAW/.lock,
# so a second generate.sh (a test render, another step) waits for its turn.
# The render time of every image is appended to $ARTWORK_RAW/times.tsv.
# Expect about an hour for the 1x photographs and overlays and two and a half
# hours for the 2x ones on a busy two-core machine (docs/artwork.md).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
raw=${ARTWORK_RAW:-$root/build/artwork-raw}
step=${1:-all}
SCALES=${SCALES:-1 2}

PHOTO_SAMPLES=${PHOTO_SAMPLES:-64}
OVERLAY_SAMPLES=${OVERLAY_SAMPLES:-24}
# overlays per Blender run: small batches let a waiting render take its turn
OVERLAY_BATCH=${OVERLAY_BATCH:-8}

mkdir -p "$raw"
lock=$raw/.lock
py=/usr/bin/python3

raw_dir() { if [ "$1" = 1 ]; then echo "$raw"; else echo "$raw/${1}x"; fi; }
image_dir() { if [ "$1" = 1 ]; then echo "$root/resources/images"; else echo "$root/resources/images-${1}x"; fi; }

heavy() { flock "$lock" nice -n 19 "$@" </dev/null; }

# Blender's progress lines go to $raw/blender.log (the last run only); after
# each run the loop pauses so that anything waiting for the lock gets it first.
blender_run() {
    if heavy blender -b --factory-startup -noaudio --python-exit-code 1 --python "$here/scene.py" -- --times "$raw/times.tsv" "$@" \
        >"$raw/blender.log" 2>&1; then
        grep -E '^(Saved|Error|Traceback)' "$raw/blender.log" || true
    else
        tail -20 "$raw/blender.log" >&2
        return 1
    fi
    sleep 3
}

overlays_done() {  # set, raw dir: how many of the set's 48 overlays have both renders
    n=0
    for f in "$2/overlays/set$1"/*.png; do
        [ -e "$f" ] || continue
        case $f in *.partial.png) continue ;; esac
        [ -e "$2/shadows/set$1/$(basename "$f")" ] && n=$((n + 1))
    done
    echo $n
}

render_scale() {
    s=$1
    out=$(raw_dir "$s")
    cabinets=${CABINETS:-$($py -c "import sys; sys.path.insert(0, '$here'); import catalogue as c; print('|'.join(c.CABINETS))")}
    echo "$cabinets" | tr '|' '\n' | while IFS= read -r c; do
        [ -n "$c" ] || continue
        [ -e "$out/photos/$c.png" ] && continue
        echo "render ${s}x photo $c"
        blender_run --out "$out" --photos --cabinets "$c" --skip-existing \
            --photo-samples "$PHOTO_SAMPLES" --scale "$s"
    done
    for n in ${SETS:-1 2 3 4 5 6 7}; do
        tries=0
        while [ "$(overlays_done "$n" "$out")" -lt 48 ] && [ $tries -lt 60 ]; do
            echo "render ${s}x overlays set$n ($(overlays_done "$n" "$out")/48 done)"
            blender_run --out "$out" --overlays --sets "$n" --skip-existing --max-images "$OVERLAY_BATCH" \
                --overlay-samples "$OVERLAY_SAMPLES" --scale "$s"
            tries=$((tries + 1))
        done
    done
}

for s in $SCALES; do
    if [ "$step" = all ] || [ "$step" = ui ]; then
        heavy $py "$here/ui.py" "$(image_dir "$s")/ui" --scale "$s"
    fi
    if [ "$step" = all ] || [ "$step" = render ]; then
        render_scale "$s"
    fi
    if [ "$step" = all ] || [ "$step" = finish ]; then
        heavy $py "$here/finish.py" "$(raw_dir "$s")" "$(image_dir "$s")" --scale "$s"
    fi
done
if [ "$step" = all ] || [ "$step" = sheets ]; then
    $py "$here/contact_sheets.py" "$root/resources/images" "$root/docs"
fi
if [ "$step" = all ] || [ "$step" = check ]; then
    $py "$here/check_sets.py" "$root/resources/images" "$root/resources/images-2x"
    $py "$here/distinct.py" "$root/resources/images"
fi
