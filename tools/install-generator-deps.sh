#!/bin/sh
# Installs what tools/generate_responses.py needs from Debian's packages:
# numpy and scipy for the synthesis, matplotlib for the response plots.
# tests/response_sound_checks.py needs only python3 and python3-numpy.
# apt may be held by another process for a while; keep retrying.
set -eu

packages="python3 python3-numpy python3-scipy python3-matplotlib"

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
