#!/usr/bin/env python3
"""Figures of the whole game played headless: the full-run scenario from an
empty data folder, run a few times, each in its own process.

    bench/full_run.py [BUILD_DIR] [--runs N]

BUILD_DIR defaults to build/release (build it with `cmake --preset release &&
cmake --build --preset release`). Prints each run and the medians: wall time,
game seconds per wall second (the frames the script plays, not the clock
moves of time away), and the process's peak resident memory.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "tests", "scenarios", "full_run.txt")
FRAMES = re.compile(r"\[I/headless\] (\d+) frames \(([\d.]+) s of play\)")


def one_run(build):
    with tempfile.TemporaryDirectory(prefix="ambrevale-full-run-") as work:
        # A fresh child per run: getrusage reports the largest child so far.
        code = (
            "import resource, subprocess, sys\n"
            "r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)\n"
            "sys.stderr.write(r.stderr)\n"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
            "sys.exit(r.returncode)\n"
        )
        cmd = [
            sys.executable, "-c", code,
            os.path.join(build, "ambrevale"), "--headless", "--script", SCRIPT,
            "--data", os.path.join(work, "data"), "--assets", os.path.join(build, "assets"),
            "--time", "1767225600", "--tz", "UTC", "--seed", "1",
        ]
        start = time.monotonic()
        r = subprocess.run(cmd, cwd=work, capture_output=True, text=True)
        wall = time.monotonic() - start
    if r.returncode != 0:
        sys.exit("the full run failed:\n" + r.stderr[-2000:])
    m = FRAMES.search(r.stderr)
    if not m:
        sys.exit("the run did not say how many frames it played")
    play = float(m.group(2))
    rss_mb = int(r.stdout.strip().splitlines()[-1]) / 1024.0
    return wall, play, rss_mb


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    a.build = os.path.abspath(a.build)  # the runs start in their own folders
    walls, speeds, rss = [], [], []
    for i in range(a.runs):
        wall, play, mb = one_run(a.build)
        walls.append(wall)
        speeds.append(play / wall)
        rss.append(mb)
        print(f"run {i + 1}: {wall:.2f} s wall, {play:.0f} s of play, {play / wall:.0f}x, peak RSS {mb:.0f} MB")
    print(f"median: {statistics.median(walls):.2f} s wall, {statistics.median(speeds):.0f}x "
          f"(goal >= 2000x), peak RSS {statistics.median(rss):.0f} MB (goal <= 200 MB)")


if __name__ == "__main__":
    main()
