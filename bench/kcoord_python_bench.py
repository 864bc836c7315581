#!/usr/bin/python3
"""Throughput of the Python package kcoord against pyproj, in one process.

Generates N points over South Korea (eastings, northings and heights as
float64 arrays) and converts the same arrays, in R interleaved rounds
(every job once per round, the order reversed every other round, so that a
slow spell of the machine falls on every job alike):

  pyproj          pyproj.Transformer.from_crs(EPSG:5174, EPSG:5186,
                  always_xy=True), both CRSs in 3D: the reference
  calculator      kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
                  .transform(x, y, z), one thread
  calculator x4   the same with jobs=4
  EPSG            kcoord.Transformer("epsg:5174", "epsg:5186"), one thread:
                  PROJ's operation for Korea, PROJ called on a batch at a
                  time (and once more, for the longitude and latitude that
                  the rules judge, on the few points the target's grid alone
                  does not place)
  EPSG x2         the same with jobs=2 (no goal)
  texts           the calculator's transform_texts, one thread (no goal)
  PROJ alone      the pipeline of kcoord's EPSG job (its explain()) through
                  libproj's proj_trans_generic, 4096 points a call, on copies
                  of the arrays: the floor of any EPSG path (no goal)

and prints points per second and, as the median over the rounds of the
ratio within a round, each ratio against its goal: the calculator at least
1.5 times pyproj, the EPSG path at least 1.0 times pyproj, jobs=4 at least
3 times one thread (where the process may run on 4 CPUs); and how near
pyproj and the EPSG path come to PROJ alone. Wall time; with one thread the
CPU time is the same.

Usage: bench/kcoord_python_bench.py [--points N] [--repeat R] [--package DIR]
  DIR: the folder holding the package kcoord (default: build/python).
"""
import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--package", default=os.path.join(TOP, "build", "python"))
    return parser.parse_args()


def korea_points(count):
    """Points of the central belt on Bessel 1841 over South Korea's land and seas."""
    import numpy as np

    rng = np.random.default_rng(7)
    x = rng.uniform(120_000, 290_000, count)
    y = rng.uniform(50_000, 560_000, count)
    z = rng.uniform(-20, 900, count)
    return x, y, z


def proj_alone(pipeline, points):
    """A run of `pipeline` through libproj itself (Debian's pyproj links the same one), as kcoord's step runs it."""
    import ctypes
    import ctypes.util
    import numpy as np

    proj = ctypes.CDLL(ctypes.util.find_library("proj"))
    pointer = ctypes.c_void_p
    doubles = ctypes.POINTER(ctypes.c_double)
    size = ctypes.c_size_t
    proj.proj_context_create.restype = pointer
    proj.proj_create.restype = pointer
    proj.proj_create.argtypes = [pointer, ctypes.c_char_p]
    proj.proj_trans_generic.restype = size
    proj.proj_trans_generic.argtypes = [pointer, ctypes.c_int] + [doubles, size, size] * 4
    step = proj.proj_create(proj.proj_context_create(), pipeline.encode())
    if not step:
        raise SystemExit(f"libproj cannot build {pipeline}")
    chunk = 4096

    def run():
        xs, ys, zs = (np.array(values) for values in points)
        stride = xs.itemsize
        for first in range(0, len(xs), chunk):
            count = min(chunk, len(xs) - first)
            arrays = [values[first:].ctypes.data_as(doubles) for values in (xs, ys, zs)]
            proj.proj_trans_generic(step, 1, arrays[0], stride, count, arrays[1], stride, count, arrays[2], stride,
                                    count, None, 0, 0)
        return xs, ys, zs

    return run


def jobs(points):
    import kcoord
    import pyproj

    x, y, z = points
    reference = pyproj.Transformer.from_crs(pyproj.CRS("EPSG:5174").to_3d(), pyproj.CRS("EPSG:5186").to_3d(),
                                            always_xy=True)
    calculator = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    epsg = kcoord.Transformer("epsg:5174", "epsg:5186")
    pipeline = next(line.split(": ", 1)[1] for line in epsg.explain().splitlines() if "PROJ pipeline: " in line)
    return {
        "pyproj": lambda: reference.transform(x, y, z),
        "calculator": lambda: calculator.transform(x, y, z),
        "calculator x4": lambda: calculator.transform(x, y, z, jobs=4),
        "EPSG": lambda: epsg.transform(x, y, z),
        "EPSG x2": lambda: epsg.transform(x, y, z, jobs=2),
        "texts": lambda: calculator.transform_texts(x, y, z),
        "PROJ alone": proj_alone(pipeline, points),
    }


def timed_rounds(runs, repeat):
    """Seconds of each job in each round, the order reversed every other round."""
    names = list(runs)
    for run in runs.values():
        run()  # PROJ's objects made, caches warm
    seconds = {name: [] for name in names}
    for round_number in range(repeat):
        for name in names if round_number % 2 == 0 else reversed(names):
            start = time.perf_counter()
            runs[name]()
            seconds[name].append(time.perf_counter() - start)
    return seconds


def paired_ratio(seconds, slower, faster):
    """How many times `faster` is as fast as `slower`: the median of the ratios within each round."""
    return statistics.median(s / f for s, f in zip(seconds[slower], seconds[faster]))


def main():
    options = arguments()
    sys.path.insert(0, options.package)
    import kcoord
    import numpy
    import pyproj

    points = korea_points(options.points)
    seconds = timed_rounds(jobs(points), options.repeat)
    cpus = len(os.sched_getaffinity(0))
    print(f"kcoord {kcoord.__version__} from {os.path.dirname(kcoord.__file__)}; pyproj {pyproj.__version__} "
          f"(PROJ {pyproj.proj_version_str}), numpy {numpy.__version__}")
    print(f"{options.points} points, {options.repeat} rounds, {os.cpu_count()} cores, {cpus} CPUs allowed, "
          f"load {os.getloadavg()[0]:.1f}")
    for name, times in seconds.items():
        print(f"  {name:<14} {options.points / statistics.median(times) / 1e6:7.2f} M points/s")
    checks = [
        ("calculator / pyproj", paired_ratio(seconds, "pyproj", "calculator"), 1.5),
        ("EPSG / pyproj", paired_ratio(seconds, "pyproj", "EPSG"), 1.0),
        ("EPSG jobs=2 / pyproj", paired_ratio(seconds, "pyproj", "EPSG x2"), None),
        ("pyproj / PROJ alone", paired_ratio(seconds, "PROJ alone", "pyproj"), None),
        ("EPSG / PROJ alone", paired_ratio(seconds, "PROJ alone", "EPSG"), None),
        # Four threads cannot be four times as fast on fewer CPUs.
        ("jobs=4 / one thread", paired_ratio(seconds, "calculator", "calculator x4"), 3.0 if cpus >= 4 else None),
    ]
    for name, ratio, goal in checks:
        verdict = "no goal" if goal is None else f"goal {goal:.1f}: " + ("met" if ratio >= goal else "MISSED")
        print(f"  {name:<20} {ratio:5.2f}x  ({verdict})")


if __name__ == "__main__":
    main()
