#!/usr/bin/env bash
# Fuzzes the loading of external impulse-response files, and quillon-render's reading
# of its input files, with libFuzzer.
#
#   scripts/fuzz.sh [SECONDS]     (default 600, for each target)
#
# Builds the plug-in's shared code with clang's coverage instrumentation and
# AddressSanitizer in build-fuzz/, seeds the corpus with the built-in responses and a
# few edge cases, and fuzzes with a 512 MB allocation limit.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"

scripts/install-deps.sh
dpkg-query -W clang libclang-rt-14-dev > /dev/null 2>&1 || apt-get install -y -qq clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_FUZZERS=ON \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address"
cmake --build build-fuzz -j"$(nproc)" --target wav_loading_fuzzer

corpus=build-fuzz/wav-corpus
mkdir -p "$corpus"
cp resources/responses/"1960 121 On Axis Close.wav" resources/responses/"Motown U87 Off Axis Far.wav" "$corpus/" 2>/dev/null || true
cp examples/di-guitar.wav "$corpus/"

build-fuzz/tests/wav_loading_fuzzer "$corpus" -max_total_time="$seconds" -malloc_limit_mb=512 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1

# quillon-render's reading of its inputs and response files: WAV, AIFF and FLAC.
cmake --build build-fuzz -j"$(nproc)" --target render_input_fuzzer
render_corpus=build-fuzz/render-input-corpus
mkdir -p "$render_corpus"
cp tests/fuzz/render-seeds/* "$render_corpus/"
build-fuzz/tests/render_input_fuzzer "$render_corpus" -max_total_time="$seconds" -timeout=30 -malloc_limit_mb=512 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
