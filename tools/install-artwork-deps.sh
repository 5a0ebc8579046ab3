#!/bin/sh
# Installs what tools/artwork/ needs from Debian's packages:
#   blender             - renders the cabinet photographs and microphone overlays
#                         (Cycles on the CPU, scripted through its Python API)
#   python3-cairo       - vector drawing of the panels, knobs, buttons and lamps
#   python3-pil         - PNG writing, compositing and the contact sheets
#   python3-numpy       - pixel arithmetic (noise, brushed metal, textures)
#   fonts-dejavu-core, fonts-dejavu-extra, fonts-liberation2 - panel typefaces
# apt may be held by another process for a while; keep retrying.
set -eu

packages="blender python3 python3-cairo python3-pil python3-numpy fonts-dejavu-core fonts-dejavu-extra fonts-liberation2"

attempt=0
until apt-get install -y --no-install-recommends $packages; do
    attempt=$((attempt + 1))
    if [ "$attempt" -ge 30 ]; then
        echo "apt-get install failed after $attempt attempts" >&2
        exit 1
    fi
    if [ "$attempt" -eq 1 ]; then
        apt-get update || true
    fi
    echo "apt-get busy or failed, retrying in 20 s ($attempt)" >&2
    sleep 20
done
