#!/usr/bin/env bash
# Runs the built quillon-render once for each way a user lost files or was misled,
# and once for the way to do it right: each run must end with the expected status
# and message, and leave every input file byte for byte as it was.
#
#   render_runs.sh QUILLON_RENDER WORK_DIR
set -euo pipefail
render="$(realpath "$1")" work="$2"
rm -rf "$work" && mkdir -p "$work/in" "$work/out"
cd "$work"

/usr/bin/python3 - <<'PY'
import math, struct, wave

def pcm(path, rate, frames, sample, channels=1):
    with wave.open(path, 'wb') as w:
        w.setnchannels(channels); w.setsampwidth(2); w.setframerate(rate)
        w.writeframes(b''.join(struct.pack('<h', int(32767 * sample(i))) * channels for i in range(frames)))

def header(path, rate, channels, bits, declared, present):
    align = channels * ((bits + 7) // 8)
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 36 + present) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, channels, rate, (rate * align) & 0xffffffff, align & 0xffff, bits))
        f.write(b'data' + struct.pack('<I', declared) + bytes(present))

guitar = lambda i: 0.5 * math.exp(-0.0002 * i) * math.sin(0.05 * i)
pcm('in/in.wav', 44100, 22050, guitar)
pcm('in/a.wav', 44100, 4410, guitar)
pcm('in/b.wav', 44100, 4410, lambda i: -guitar(i))
pcm('in/ir.wav', 48000, 600, lambda i: 0.9 * math.exp(-0.01 * i))
pcm('in/loud.wav', 44100, 1024, lambda i: 0.99)
header('in/promises-100MB.wav', 44100, 1, 16, 100_000_000, 2000)
header('in/2GHz.wav', 2_000_000_000, 1, 16, 2000, 2000)
header('in/13-bit.wav', 44100, 1, 13, 2000, 2000)
header('in/65535-channels.wav', 44100, 65535, 16, 131070, 131070)
open('in/p.qlx', 'w').write('<?xml version="1.0" encoding="UTF-8"?>\n<QUILLONSETTINGS c1Cabinet="0.0199999996"/>\n')
open('in/seven.qlx', 'w').write('<?xml version="1.0" encoding="UTF-8"?>\n<QUILLONSETTINGS c1Cabinet="7"/>\n')
PY

snapshot() { (cd in && ls -A && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
failures=0

# check STATUS TEXT ARGS...: runs the renderer in $work; TEXT must appear in what it printed.
check() {
    local expected="$1" text="$2"; shift 2
    local before status=0 output
    before="$(snapshot)"
    output="$("$render" "$@" 2>&1)" || status=$?
    local problem=""
    [[ "$status" == "$expected" ]] || problem="status $status, expected $expected"
    [[ "$output" == *"$text"* ]] || problem="${problem:+$problem; }no \"$text\""
    [[ "$(snapshot)" == "$before" ]] || problem="${problem:+$problem; }an input file changed"
    if [[ -n "$problem" ]]; then
        echo "FAIL: quillon-render $*: $problem"; echo "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok:   quillon-render $*"
    fi
}

# expect CONDITION DESCRIPTION: a fact about the files after the runs.
expect() {
    if eval "$1"; then echo "ok:   $2"; else echo "FAIL: $2"; failures=$((failures + 1)); fi
}

# The preset was written over the input, before rendering.
check 1 "refusing to overwrite the input file $work/in/in.wav" in/in.wav out/1.wav --save-preset in/in.wav
check 0 "in/in.wav → out/1.wav" in/in.wav out/1.wav --save-preset out/1.qlx
expect '[[ -s out/1.qlx ]]' "the preset is written after the render"

# The response file or the preset was overwritten by the output.
check 1 "refusing to overwrite the response file $work/in/ir.wav" in/in.wav in/ir.wav --ir1 in/ir.wav
check 1 "refusing to overwrite the preset $work/in/p.qlx" in/in.wav in/p.qlx --preset in/p.qlx --force
check 0 "c1 ir.wav" in/in.wav out/2.wav --ir1 in/ir.wav
check 0 "c1 Angora/121/On Axis/Close" in/in.wav out/3.wav --preset in/p.qlx

# A glob of two files: the second was overwritten.
check 1 "$work/in/b.wav already exists; add --force to replace it (to render several files, use -o DIR)" in/a.wav in/b.wav
check 0 "in/b.wav → out/batch/b.wav" in/a.wav in/b.wav -o out/batch
expect '[[ -s out/batch/a.wav && -s out/batch/b.wav ]]' "a batch names each output after its input"
check 1 "1 of 3 files failed" in/a.wav in/2GHz.wav in/b.wav -o out/batch2
expect '[[ -s out/batch2/a.wav && -s out/batch2/b.wav && ! -e out/batch2/2GHz.wav ]]' "a failure in a batch leaves the others rendered"

# A device or a full disk: status 0 and partial files.
check 1 "/dev/full is not a regular file; refusing to write to it" in/in.wav /dev/full --force
full_disk() { (ulimit -f 8; trap '' XFSZ; "$render" "$@"); }
status=0; message="$(full_disk in/in.wav out/full.wav 2>&1)" || status=$?
expect '[[ $status == 1 && "$message" == *"cannot write $work/out/full.wav: File too large; nothing was written"* ]]' "a full disk fails with its reason ($message)"
expect '[[ -z "$(ls -A out | grep full)" ]]' "a failed write leaves no file, temporary or partial"
check 0 "out/full.wav" in/in.wav out/full.wav

# A run interrupted part way (Ctrl-C, a kill, a closed terminal, a file-size limit)
# used to leave its hidden temporary file behind.
# Ten minutes of silence (a sparse file), so that the render is still running when stopped.
/usr/bin/python3 -c "
import struct; n = 48000 * 600
with open('long.wav', 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', 36 + 4 * n) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 2, 48000, 192000, 4, 16) + b'data' + struct.pack('<I', 4 * n))
    f.truncate(44 + 4 * n)"
mkdir -p interrupted
for signal in INT TERM HUP; do
    # Job control, so the background run keeps SIGINT as a terminal's foreground job has it.
    (set -m; "$render" long.wav interrupted/out.wav 2> interrupted/message & pid=$!
     sleep 0.5; kill -s "$signal" "$pid"; wait "$pid") || true
    expect '[[ -z "$(ls -A interrupted | grep -v message)" ]]' "an interrupted run ($signal) leaves no file, temporary or partial"
done
status=0; (ulimit -f 64; "$render" long.wav interrupted/out.wav 2> interrupted/message) || status=$?
expect '[[ $status != 0 && -z "$(ls -A interrupted | grep -v message)" ]]' "a run stopped by a file-size limit leaves no file"
rm -rf interrupted long.wav

# The output's extension was ignored.
check 1 "the output's name must end in .wav, .flac, .aiff or .aif" in/in.wav out/4.mp3
check 0 "out/4.flac" in/in.wav out/4.flac
check 0 "out/4.aiff" in/in.wav out/4.aiff
expect '[[ "$(head -c 4 out/4.flac)" == fLaC && "$(head -c 4 out/4.aiff)" == FORM ]]' "FLAC and AIFF outputs are FLAC and AIFF files"

# Damaged headers.
check 0 "the header promises 18 min 54 s of audio but the file holds 0.02 s; rendering what is there" in/promises-100MB.wav out/5.wav
expect '[[ $(stat -c %s out/5.wav) -lt 10000 ]]' "a header's false promise makes no long output"
check 1 "2GHz.wav: sample rate 2000000000 Hz is outside the 8000 to 768000 Hz this tool reads" in/2GHz.wav out/6.wav
check 1 "13-bit.wav: 13-bit samples are not supported (8, 16, 24 or 32-bit integer, or 32-bit float)" in/13-bit.wav out/6.wav
check 1 "65535-channels.wav has 65535 channels; only mono and stereo input is supported" in/65535-channels.wav out/6.wav

# Selections that name nothing.
check 1 "c1Cabinet=0.5 names no cabinet: give its name or a value from 0.01 to 0.20" in/in.wav out/7.wav --set c1Cabinet=0.5
# A preset is read as the plug-in reads it: a selection past its items plays the nearest one.
check 0 "c1 Motown/121/On Axis/Close" in/in.wav out/7.wav --preset in/seven.qlx --save-preset out/7.qlx
expect 'grep -q "c1Cabinet=\"0.200000003\"" out/7.qlx' "the preset is saved again as it played"
rm out/7.wav
check 0 "c1 Angora/121/On Axis/Close" in/in.wav out/7.wav --set c1Cabinet=0.02

# A number that needed a unit.
check 1 "a number without a unit is read from 0 to 1, so for Hz write 2000Hz" in/in.wav out/8.wav --set c1HMF=2000
check 0 "out/8.wav" in/in.wav out/8.wav --set c1HMF=2000Hz

# Help and version.
check 0 "usage: quillon-render IN OUT [options]" --help
check 0 "usage: quillon-render IN OUT [options]" -h
check 0 "quillon-render " --version

# Clipping went unmentioned.
check 0 "warning: out/9.wav clips:" in/in.wav out/9.wav --ir1 in/loud.wav --set outputLevel=1
check 0 "peak -1.0 dBFS (normalised by" in/in.wav out/10.wav --ir1 in/loud.wav --set outputLevel=1 --normalize -1

echo "$failures failed"
[[ $failures == 0 ]]
