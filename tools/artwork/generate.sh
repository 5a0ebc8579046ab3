#!/bin/sh
# Draws every image of the editor into resources/images and the contact
# sheets into docs/. Needs tools/install-artwork-deps.sh. Deterministic: the
# same scripts and packages give the same files.
#
#   tools/artwork/generate.sh [all|ui|render|finish|sheets]
#
# The Blender renders run on one thread at low priority; expect about an hour
# and a half for the 356 photographs and overlays on a busy two-core machine.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
raw=${ARTWORK_RAW:-$root/build/artwork-raw}
images=$root/resources/images
step=${1:-all}

PHOTO_SAMPLES=${PHOTO_SAMPLES:-64}
OVERLAY_SAMPLES=${OVERLAY_SAMPLES:-24}

if [ "$step" = all ] || [ "$step" = ui ]; then
    /usr/bin/python3 "$here/ui.py" "$images/ui"
fi
if [ "$step" = all ] || [ "$step" = render ]; then
    nice -n 10 blender -b --factory-startup -noaudio --python "$here/scene.py" -- \
        --out "$raw" --photos --overlays --skip-existing \
        --photo-samples "$PHOTO_SAMPLES" --overlay-samples "$OVERLAY_SAMPLES" --scale 1
fi
if [ "$step" = all ] || [ "$step" = finish ]; then
    /usr/bin/python3 "$here/finish.py" "$raw" "$images"
fi
if [ "$step" = all ] || [ "$step" = sheets ]; then
    /usr/bin/python3 "$here/contact_sheets.py" "$images" "$root/docs"
fi
