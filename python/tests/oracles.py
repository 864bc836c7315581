"""What the package's tests compare against, and the points they convert.

The oracles are independent of the package: the built kcoord command (its
texts, byte for byte), kcoord_converter_digits (the doubles of the C++
kcoord::Converter, exactly) and pyproj in the same process. The package is
the one of the build folder, put first on the path of this clean
interpreter.
"""
import csv
import functools
import io
import os
import subprocess
import sys

sys.path.insert(0, os.environ["KCOORD_PYTHON_DIR"])

import kcoord  # noqa: E402  (the package of the build folder)

PYTHON_DIR = os.environ["KCOORD_PYTHON_DIR"]
KCOORD = os.environ["KCOORD_BINARY"]
CONVERTER_DIGITS = os.environ["KCOORD_CONVERTER_DIGITS"]
SOURCE_DIR = os.environ["KCOORD_SOURCE_DIR"]
BUILD_DIR = os.environ["KCOORD_BUILD_DIR"]
VERSION = os.environ["KCOORD_VERSION"]

ELLIPSOIDS = ("bessel", "wgs84")
SYSTEMS = ("geo", "tm-west", "tm-central", "tm-east", "katec", "utm52", "utm51")
CALCULATOR_SYSTEMS = [f"{ellipsoid}:{system}" for ellipsoid in ELLIPSOIDS for system in SYSTEMS]
CALCULATOR_PAIRS = [(source, target) for source in CALCULATOR_SYSTEMS for target in CALCULATOR_SYSTEMS]
# Projected to projected (the EPSG path of the benchmark), to and from
# geographic CRSs, and the calculator's systems on either side of PROJ.
EPSG_PAIRS = [
    ("epsg:5174", "epsg:5186"),
    ("epsg:4326", "epsg:5179"),
    ("epsg:5186", "epsg:4326"),
    ("bessel:tm-central", "epsg:5186"),
    ("epsg:5186", "wgs84:utm52"),
    ("epsg:4162", "bessel:geo"),
]
ALL_PAIRS = CALCULATOR_PAIRS + EPSG_PAIRS


def pair_id(pair):
    return f"{pair[0]}->{pair[1]}"


def run_kcoord(*arguments, stdin=None, cwd=None):
    """The command's run: its exit status, standard output and error as bytes."""
    return subprocess.run([KCOORD, *arguments], input=stdin, capture_output=True, check=False, cwd=cwd)


# Longitudes and latitudes over South Korea and its seas, and points that
# take the other paths: far outside, on a belt's origin, a hair below a whole
# degree (the seconds' carry), beyond the poles and the longitudes a
# position may have, and negative angles.
_LONGITUDES = [124.6, 125.3, 126.1, 126.9787704036, 127.0028902778, 127.7, 128.4, 129.2, 130.1, 131.5]
_LATITUDES = [33.1, 34.05, 35.5, 36.25, 37.5696935408, 38.0, 38.6]
_SPECIAL_GEOGRAPHIC = [
    (126.99999999999997, 37.999999999999986),
    (127.0, 38.00000000000001),
    (-0.246, -33.5),
    (139.7, 35.7),
    (127.5, 95.0),
    (541.0, 37.0),
    (-126.99736111111112, -37.5),
]
_HEIGHTS = [0.0, 38.21, -0.00004, -20.5, 1234.5678, 0.00005]


def geographic_corpus():
    """(lon, lat, z) as floats."""
    points = [(lon, lat) for lon in _LONGITUDES for lat in _LATITUDES] + _SPECIAL_GEOGRAPHIC
    return [(lon, lat, _HEIGHTS[i % len(_HEIGHTS)]) for i, (lon, lat) in enumerate(points)]


def grid_corpus(system):
    """(x, y, z) of the points of geographic_corpus() on `system`'s grid, as
    the command gives them (four decimals), and grid points that fail or
    make the engine speak."""
    ellipsoid = system.split(":")[0]
    rows = "lon,lat,z\n" + "".join(f"{lon!r},{lat!r},{z!r}\n" for lon, lat, z in geographic_corpus())
    result = run_kcoord("--from", f"{ellipsoid}:geo", "--to", system, "-q", stdin=rows.encode())
    points = [(float(row["x"]), float(row["y"]), float(row["z"]))
              for row in csv.DictReader(io.StringIO(result.stdout.decode())) if row["x"]]
    return points + [(200000.0, -12036942424457.387, 0.0), (1.0e7, 500000.0, 5.0), (0.0, 0.0, -0.00004)]


def is_geographic(system):
    """Whether the input of `system` is longitude and latitude (of the systems the tests name)."""
    return system.endswith(":geo") or system in ("epsg:4326", "epsg:4162")


@functools.lru_cache(maxsize=None)
def corpus(system):
    """The points the tests convert from `system`, as (x, y, z) floats."""
    if is_geographic(system):
        return tuple(geographic_corpus())
    if system.startswith("epsg:"):
        # The grid of the calculator's system nearest to it, which lies on
        # the same part of the earth.
        nearest = {"epsg:5174": "bessel:tm-central", "epsg:5186": "wgs84:tm-central", "epsg:5179": "wgs84:utm52"}
        points = grid_corpus(nearest[system])
        if system == "epsg:5186":
            points = [(x, y + 100000.0, z) for x, y, z in points]
        return tuple(points)
    return tuple(grid_corpus(system))


def command_rows(source, target, points):
    """The rows the command writes for `points` from a CSV file, by column name."""
    names = ("lon", "lat") if is_geographic(source) else ("x", "y")
    rows = f"{names[0]},{names[1]},z\n" + "".join(f"{x!r},{y!r},{z!r}\n" for x, y, z in points)
    result = run_kcoord("--from", source, "--to", target, "-q", "--jobs", "1", stdin=rows.encode())
    assert result.returncode in (0, 1), result.stderr.decode()
    return list(csv.DictReader(io.StringIO(result.stdout.decode(), newline="")))


def converter_digits(source, target, points):
    """What the C++ converter gives for `points`: for each, (lon, lat,
    height[, x, y]) as floats, or the reason it failed."""
    lines = "".join(f"{x.hex()} {y.hex()} {z.hex()}\n" for x, y, z in points)
    result = subprocess.run([CONVERTER_DIGITS, source, target], input=lines.encode(), capture_output=True,
                            check=True)
    outcomes = []
    for line in result.stdout.decode().splitlines():
        if line.startswith("failed: "):
            outcomes.append(line[len("failed: "):])
        else:
            outcomes.append(tuple(float.fromhex(number) for number in line.split()))
    return outcomes
