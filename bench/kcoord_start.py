#!/usr/bin/env python3
"""How long kcoord takes to start and stop, for runs that do next to nothing.

Times `--version`, the conversion of a CSV file of a header and no rows
between two of the calculator's systems and between two EPSG CRSs, each as the median of
interleaved runs of every binary given, so that the machine's load falls
alike on each. A plain C++ program that only prints a line is timed the same
way as the floor.

Usage: bench/kcoord_start.py BINARY [BINARY ...] [--runs N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

CASES = [
    ("--version", ["--version"]),
    ("no rows, calculator systems", ["--from", "bessel:tm-central", "--to", "wgs84:utm52", "EMPTY"]),
    ("no rows, EPSG CRSs", ["--from", "epsg:5174", "--to", "epsg:5186", "EMPTY"]),
]

FLOOR_SOURCE = '#include <cstdio>\nint main() { std::puts("floor 1.0"); }\n'


def build_floor(folder):
    """A C++ program that prints one line, or None without a compiler."""
    compiler = shutil.which("g++") or shutil.which("c++")
    if compiler is None:
        return None
    source = os.path.join(folder, "floor.cpp")
    with open(source, "w") as f:
        f.write(FLOOR_SOURCE)
    program = os.path.join(folder, "floor")
    subprocess.run([compiler, "-O2", source, "-o", program], check=True)
    return program


def seconds(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+", metavar="BINARY")
    parser.add_argument("--runs", type=int, default=30)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        empty = os.path.join(folder, "header.csv")
        with open(empty, "w") as f:
            f.write("x,y\n")
        floor = build_floor(folder)
        if floor is not None:
            times = [seconds([floor]) for _ in range(options.runs)]
            print("%-32s %-40s %7.2f ms" % ("plain C++ program", floor, 1000 * statistics.median(times)))
        for name, arguments in CASES:
            arguments = [empty if a == "EMPTY" else a for a in arguments]
            times = {binary: [] for binary in options.binaries}
            for _ in range(options.runs):
                for binary in options.binaries:
                    times[binary].append(seconds([binary] + arguments))
            for binary in options.binaries:
                print("%-32s %-40s %7.2f ms" % (name, binary, 1000 * statistics.median(times[binary])))


if __name__ == "__main__":
    main()
