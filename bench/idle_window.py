#!/usr/bin/env python3
"""What the open, idle Standalone costs, against an empty JUCE window in the same run.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/idle_window.py \\
        build/source/Quillon_artefacts/Release/Standalone/Quillon \\
        build/bench/empty-juce-window [seconds] [rounds]

Each round starts each program afresh with an empty home folder, leaves it to settle,
then reads every thread's time on a CPU and its context switches over the given
seconds (30 unless told; 3 rounds). JUCE repaints a window from a timer that ticks at
the display's refresh rate, and at 100 Hz where the display reports none, as Xvfb
does: the empty window shows what that alone costs on this machine.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

SETTLE_SECONDS = 8


def thread_times(pid):
    """CPU nanoseconds and context switches of each thread of pid, by thread id."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        base = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{base}/schedstat") as f:
                nanoseconds = int(f.read().split()[0])
            with open(f"{base}/status") as f:
                switches = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
            with open(f"{base}/comm") as f:
                name = f.read().strip()
        except FileNotFoundError:
            continue  # the thread ended meanwhile
        threads[tid] = (name, nanoseconds, switches)
    return threads


def measure(program, seconds):
    """Share of one core and switches per second of an idle, freshly started program."""
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home)
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(SETTLE_SECONDS)
            if process.poll() is not None:
                sys.exit(f"{program} ended while settling (exit {process.returncode})")
            before = thread_times(process.pid)
            time.sleep(seconds)
            after = thread_times(process.pid)
        finally:
            process.terminate()
            process.wait()

    cpu = switches = 0
    threads = []
    for tid, (name, nanoseconds, count) in after.items():
        _, nanoseconds0, count0 = before.get(tid, (name, 0, 0))
        cpu += nanoseconds - nanoseconds0
        switches += count - count0
        threads.append(f"{name} {100.0 * (nanoseconds - nanoseconds0) / (seconds * 1e9):.2f}")
    return 100.0 * cpu / (seconds * 1e9), switches / seconds, threads


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    programs = {"Standalone": sys.argv[1], "empty window": sys.argv[2]}
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3

    shares = {label: [] for label in programs}
    print(f"Idle for {seconds:g} s after {SETTLE_SECONDS} s to settle (% of one core; threads alive at the end):")
    for round_number in range(1, rounds + 1):
        for label, program in programs.items():
            share, switches, threads = measure(program, seconds)
            shares[label].append(share)
            print(f"  round {round_number}  {label:12}  {share:5.2f} %  {switches:6.0f} switches/s  ({', '.join(threads)})")

    standalone, empty = (statistics.median(shares[label]) for label in programs)
    print(f"Median: Standalone {standalone:.2f} %, empty JUCE window {empty:.2f} %, "
          f"the Standalone's own {standalone - empty:+.2f} % ({standalone / empty:.2f} x)")


if __name__ == "__main__":
    main()
