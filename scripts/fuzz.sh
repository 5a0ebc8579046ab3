#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer: external impulse-response
# files, host state blocks, preset files and quillon-render's input files.
#
#   scripts/fuzz.sh [SECONDS] [FUZZER...]     (default 600 seconds for each of wav_loading_fuzzer
#                                              state_block_fuzzer preset_file_fuzzer render_input_fuzzer)
#
# Builds the plug-in's shared code with clang's coverage instrumentation and
# AddressSanitizer in build-fuzz/, seeds each corpus with real files (built-in
# responses, the example presets, states made from them, and presets and states
# carrying copies of external responses) and a few edge cases, and
# fuzzes each with a 512 MB allocation limit, one after the other on one core.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(wav_loading_fuzzer state_block_fuzzer preset_file_fuzzer render_input_fuzzer)

scripts/install-deps.sh
dpkg-query -W clang libclang-rt-14-dev > /dev/null 2>&1 || apt-get install -y -qq clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_FUZZERS=ON \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address"
cmake --build build-fuzz -j"$(nproc)" --target "${fuzzers[@]}"

# Seeds whose settings carry external responses (the CARRIEDRESPONSE children a
# project or preset holds while its channels play response files): channel 1 the
# built-in 1960 at 44.1 kHz, channel 2 the Motown at 48 kHz, as presets or state blocks.
carried_seeds() {
    python3 - "$1" "$2" examples/*.qlx <<'PYTHON'
import base64, math, pathlib, re, struct, sys, zlib
kind, corpus, presets = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3:]

def response(name, rate):
    data = pathlib.Path("resources/responses", name + ".wav").read_bytes()[44:44 + 3 * 1024]
    samples = [int.from_bytes(data[i:i + 3], "little", signed=True) / 8388608 for i in range(0, len(data), 3)]
    count = math.ceil(1024 * rate / 44100)
    return (samples + [0.0] * count)[:count]

def carried(channel, name, rate):
    raw = struct.pack("<%df" % len(name[1]), *name[1])
    return ('<CARRIEDRESPONSE channel="%d" name="%s.wav" sampleRate="%d" checksum="%08x" samples="%s"/>'
            % (channel, name[0], rate, zlib.crc32(raw), base64.b64encode(raw).decode()))

copies = {1: ("1960 121 On Axis Close", 44100), 2: ("Motown U87 Off Axis Far", 48000)}
for preset in map(pathlib.Path, presets):
    element = re.search(r"<QUILLONSETTINGS.*?/>", preset.read_text(), re.S).group(0)
    element = " ".join(element.split())
    for channels in ((1,), (1, 2)):
        text = element
        children = ""
        for c in channels:
            name, rate = copies[c]
            text = text.replace('c%dextIR=""' % c, 'c%dextIR="/nowhere/%s.wav"' % (c, name)).replace('c%dextIRLoaded="0"' % c, 'c%dextIRLoaded="1"' % c)
            children += carried(c, (name, response(name, rate)), rate)
        text = text[:-2] + ">" + children + "</QUILLONSETTINGS>"
        stem = "%s-carrying-%d" % (preset.stem, len(channels))
        if kind == "state":
            body = text.replace(" c1HPFBypass=", ' sampleRate="48000" c1HPFBypass=', 1).encode()
            (corpus / (stem + ".state")).write_bytes(b"VC2!" + struct.pack("<I", len(body)) + body + b"\0")
        else:
            (corpus / (stem + ".qlx")).write_text('<?xml version="1.0" encoding="UTF-8"?>\n\n' + text + "\n")
PYTHON
}

seed() {
    local corpus="build-fuzz/$1-corpus"
    mkdir -p "$corpus"
    case "$1" in
        wav_loading_fuzzer)
            cp resources/responses/"1960 121 On Axis Close.wav" resources/responses/"Motown U87 Off Axis Far.wav" "$corpus/"
            cp examples/di-guitar.wav "$corpus/" ;;
        preset_file_fuzzer)
            cp examples/*.qlx "$corpus/"
            carried_seeds preset "$corpus" ;;
        render_input_fuzzer)
            cp tests/fuzz/render-seeds/* "$corpus/" ;;
        state_block_fuzzer)
            # A host's state block holds the preset's element on one line, with the engine rate.
            python3 - "$corpus" examples/*.qlx <<'PYTHON'
import pathlib, re, struct, sys
corpus = pathlib.Path(sys.argv[1])
for preset in map(pathlib.Path, sys.argv[2:]):
    element = re.search(r"<QUILLONSETTINGS.*?/>", preset.read_text(), re.S).group(0)
    text = " ".join(element.split()).replace(" c1HPFBypass=", ' sampleRate="48000" c1HPFBypass=', 1).encode()
    (corpus / (preset.stem + ".state")).write_bytes(b"VC2!" + struct.pack("<I", len(text)) + text + b"\0")
PYTHON
            carried_seeds state "$corpus" ;;
    esac
    echo "$corpus"
}

for fuzzer in "${fuzzers[@]}"; do
    corpus=$(seed "$fuzzer")
    # A read that never ends is a finding too.
    build-fuzz/tests/"$fuzzer" "$corpus" -max_total_time="$seconds" -timeout=30 \
        -malloc_limit_mb=512 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
done
