#!/usr/bin/env bash
# Prints Quillon's version, as CMakeLists.txt gives it.
set -euo pipefail
sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
