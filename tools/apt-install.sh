#!/bin/sh
# Installs Debian packages for the generators in tools/, retrying while apt is held
# by another process.
#
#   tools/apt-install.sh PACKAGE...
set -eu

attempt=0
until apt-get install -y --no-install-recommends "$@"; do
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
