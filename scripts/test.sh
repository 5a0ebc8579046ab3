#!/usr/bin/env bash
# Builds and runs every test:
#  1. the full build's suites (graph library, engine, the real VST2 library in our host),
#     with the cross-built Windows plug-ins under wine,
#  2. the graph library's suites under AddressSanitizer and UndefinedBehaviorSanitizer,
#  3. the engine's real-time stress test under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" # lets clones in other folders share ccache's results

scripts/install-deps.sh
jobs="$(nproc)"

scripts/build-windows.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLON_WINDOWS_BUILD="$PWD/build-windows"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_PLUGIN=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread"
cmake --build build-tsan -j"$jobs" --target engine_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan --output-on-failure -R 'Realtime\.'
