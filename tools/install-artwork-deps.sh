#!/bin/sh
# Installs what tools/artwork/ needs from Debian's packages:
#   blender             - renders the cabinet photographs and microphone overlays
#                         (Cycles on the CPU, scripted through its Python API)
#   python3-cairo       - vector drawing of the panels, knobs, buttons and lamps
#   python3-pil         - PNG writing, compositing and the contact sheets
#   python3-numpy       - pixel arithmetic (noise, brushed metal, textures)
#   fonts-dejavu-core, fonts-dejavu-extra, fonts-liberation2 - panel typefaces
set -eu

packages="blender python3 python3-cairo python3-pil python3-numpy fonts-dejavu-core fonts-dejavu-extra fonts-liberation2"

"$(dirname "$0")/apt-install.sh" $packages
