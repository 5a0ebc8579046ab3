#!/bin/sh
# Installs what tools/generate_responses.py needs from Debian's packages:
# numpy and scipy for the synthesis, matplotlib for the response plots.
# tests/response_sound_checks.py needs only python3 and python3-numpy.
set -eu

packages="python3 python3-numpy python3-scipy python3-matplotlib"

"$(dirname "$0")/apt-install.sh" $packages
