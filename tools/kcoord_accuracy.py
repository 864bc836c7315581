#!/usr/bin/env python3
"""How far the calculator's systems and shift lie from the official Korean CRSs.

Converts a grid of points across South Korea and its seas (every 0.25 degrees
from 125 to 130 E and 33 to 38.5 N) with kcoord's own systems and with PROJ's
cs2cs on the official EPSG CRSs (cs2cs --3d --area EPSG:1135, the operation
PROJ picks for the Republic of Korea), and prints for each comparison the
largest and the median horizontal distance between the two results of the
same point, and the figure at Seoul City Hall. The distances are on the
ellipsoid (meridian and prime-vertical radii of GRS 1980), good to a part in
a thousand at these sizes. A last line checks that kcoord's epsg: names give
what cs2cs gives, to the digits shown.

Usage: tools/kcoord_accuracy.py [--kcoord PATH] [--step DEGREES]
"""
import argparse
import csv
import io
import math
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
SEOUL = (126.9787704036, 37.5696935408)
A, F = 6378137.0, 1 / 298.257222101  # GRS 1980


def find_kcoord(given):
    for path in [given, os.environ.get("KCOORD", ""), os.path.join(TOP, "build", "src", "cli", "kcoord")]:
        if path and os.access(path, os.X_OK):
            return path
    sys.exit("kcoord not found: build it (tools/dev.sh test) or pass --kcoord PATH")


def grid(step, lon_range=(125.0, 130.0), lat_range=(33.0, 38.5)):
    points = [SEOUL]
    count_lon = int(round((lon_range[1] - lon_range[0]) / step))
    count_lat = int(round((lat_range[1] - lat_range[0]) / step))
    for i in range(count_lat + 1):
        for j in range(count_lon + 1):
            points.append((lon_range[0] + j * step, lat_range[0] + i * step))
    return points


def kcoord_rows(kcoord, source, target, points, header="lon,lat", form="%.10f,%.10f\n"):
    """The output rows of kcoord for `points` as two columns (lon,lat in decimal degrees by default)."""
    text = header + "\n" + "".join(form % point for point in points)
    result = subprocess.run([kcoord, "--from", source, "--to", target, "--jobs", "1", "--quiet"],
                            input=text, capture_output=True, text=True)
    if result.returncode not in (0, 1):
        sys.exit("kcoord failed: %s" % result.stderr)
    return list(csv.DictReader(io.StringIO(result.stdout)))


def kcoord_run(kcoord, source, target, points):
    """x, y (or lon, lat) of each point through kcoord."""
    rows = kcoord_rows(kcoord, source, target, points)
    geographic = rows[0]["x"] == ""
    return [(float(r["lon"]), float(r["lat"])) if geographic else (float(r["x"]), float(r["y"])) for r in rows]


def northing_first(code):
    """Whether EPSG:code declares latitude or northing as its first axis, as cs2cs reads and writes it."""
    wkt = subprocess.run(["projinfo", "-q", "-o", "WKT2:2019", "EPSG:%d" % code],
                         capture_output=True, text=True, check=True).stdout
    for line in wkt.splitlines():
        line = line.strip()
        if line.startswith("AXIS["):
            return ",north" in line.replace(" ", "")
    return False


def cs2cs_run(source, target, coordinates):
    """cs2cs --3d --area EPSG:1135 from EPSG:source to EPSG:target, easting (longitude) first both ways."""
    swap_in, swap_out = northing_first(source), northing_first(target)
    lines = "".join("%.10f %.10f 0\n" % ((b, a) if swap_in else (a, b)) for a, b in coordinates)
    result = subprocess.run(["cs2cs", "--3d", "--area", "EPSG:1135", "-f", "%.10f",
                             "EPSG:%d" % source, "EPSG:%d" % target],
                            input=lines, capture_output=True, text=True, check=True)
    out = []
    for line in result.stdout.splitlines():
        a, b = (float(v) for v in line.split()[:2])
        out.append((b, a) if swap_out else (a, b))
    return out


def operation_area(code):
    """The bounding box (west, south, east, north) of EPSG operation `code`, from PROJ's database."""
    wkt = subprocess.run(["projinfo", "-q", "-k", "operation", "-o", "WKT2:2019", "EPSG:%d" % code],
                         capture_output=True, text=True, check=True).stdout
    south, west, north, east = (float(v) for v in wkt.split("BBOX[", 1)[1].split("]", 1)[0].split(","))
    return west, south, east, north


def radii(lat):
    e2 = F * (2 - F)
    s = math.sin(math.radians(lat))
    w = math.sqrt(1 - e2 * s * s)
    return A * (1 - e2) / w ** 3, A / w  # meridian, prime vertical


def geographic_distance(p, q):
    m, n = radii(p[1])
    dlat = math.radians(q[1] - p[1]) * m
    dlon = math.radians(q[0] - p[0]) * n * math.cos(math.radians(p[1]))
    return math.hypot(dlat, dlon)


def grid_distance(p, q):
    return math.hypot(q[0] - p[0], q[1] - p[1])


def report(title, distances, unit="m", scale=1.0):
    largest = max(distances) * scale
    median = statistics.median(distances) * scale
    print("  %-62s largest %9.3f %s, median %9.3f %s, Seoul City Hall %9.3f %s" %
          (title, largest, unit, median, unit, distances[0] * scale, unit))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--kcoord", help="the kcoord binary (default: the build tree's)")
    parser.add_argument("--step", type=float, default=0.25, help="grid step in degrees (default 0.25)")
    args = parser.parse_args()
    kcoord = find_kcoord(args.kcoord)
    for tool in ("cs2cs", "projinfo"):
        if not shutil.which(tool):
            sys.exit("%s not found (Debian package proj-bin)" % tool)
    points = grid(args.step)
    print("%d points: every %g degrees from 125 to 130 E and 33 to 38.5 N, and Seoul City Hall first" %
          (len(points) - 1, args.step))

    # Outside its area of use cs2cs drops EPSG:5191 for a ballpark offset of
    # 0: the whole datum shift would then count as a difference.
    west, south, east, north = operation_area(5191)
    onshore = [SEOUL] + [p for p in points[1:] if west <= p[0] <= east and south <= p[1] <= north]
    print("The calculator's datum shift against EPSG's transformation EPSG:5191 (the same input point; the %d "
          "points in its area of use, %g to %g E, %g to %g N):" % (len(onshore) - 1, west, east, south, north))
    calculator = kcoord_run(kcoord, "bessel:geo", "wgs84:geo", onshore)
    official = cs2cs_run(4162, 4326, onshore)
    report("bessel:geo -> wgs84:geo  vs  EPSG:4162 -> EPSG:4326",
           [geographic_distance(p, q) for p, q in zip(calculator, official)])
    calculator = kcoord_run(kcoord, "wgs84:geo", "bessel:geo", onshore)
    official = cs2cs_run(4326, 4162, onshore)
    report("wgs84:geo -> bessel:geo  vs  EPSG:4326 -> EPSG:4162",
           [geographic_distance(p, q) for p, q in zip(calculator, official)])
    heights = [float(r["z"]) for r in kcoord_rows(kcoord, "bessel:geo", "wgs84:geo", onshore)]
    print("  %-62s from %.1f to %.1f m (EPSG:5191 keeps it: 0 m)" %
          ("height of h = 0 after bessel:geo -> wgs84:geo", min(heights), max(heights)))
    there = kcoord_run(kcoord, "bessel:geo", "wgs84:geo", points)
    back = kcoord_run(kcoord, "wgs84:geo", "bessel:geo", there)
    report("bessel:geo -> wgs84:geo -> bessel:geo round trip (calculator)",
           [geographic_distance(p, q) for p, q in zip(points, back)])

    print("The calculator's grids against the official CRSs (the same geographic point, within 1 degree of the "
          "belt's meridian):")
    for name, geo, code, meridian in [
            ("bessel:tm-west", "bessel:geo", 5173, 125), ("bessel:tm-central", "bessel:geo", 5174, 127),
            ("bessel:tm-east", "bessel:geo", 5176, 129), ("wgs84:tm-west", "wgs84:geo", 5180, 125),
            ("wgs84:tm-central", "wgs84:geo", 5181, 127), ("wgs84:tm-east", "wgs84:geo", 5183, 129),
            ("wgs84:tm-central", "wgs84:geo", 5186, 127), ("wgs84:utm52", "wgs84:geo", 32652, 129),
            ("wgs84:utm51", "wgs84:geo", 32651, 123)]:
        near = [SEOUL] + [p for p in points[1:] if abs(p[0] - meridian) <= 1.0]
        if meridian == 123:
            near = [SEOUL] + [p for p in points[1:] if p[0] <= 126.0]
        calculator = kcoord_run(kcoord, geo, name, near)
        official = cs2cs_run(4162 if geo == "bessel:geo" else 4326, code, near)
        distances = [grid_distance(p, q) for p, q in zip(calculator, official)]
        if max(distances) < 1.0:
            report("%s  vs  EPSG:%d" % (name, code), distances, "mm", 1000.0)
        else:
            report("%s  vs  EPSG:%d" % (name, code), distances)

    print("kcoord's epsg: names against cs2cs (the digits shown; in EPSG:5191's area, where both use it):")
    sample = onshore[:: max(1, len(onshore) // 100)]
    grid_5174 = cs2cs_run(4326, 5174, sample)
    by_kcoord = [(float(r["lon"]), float(r["lat"]))
                 for r in kcoord_rows(kcoord, "epsg:5174", "epsg:4326", grid_5174, "x,y", "%.4f,%.4f\n")]
    by_cs2cs = cs2cs_run(5174, 4326, [(float("%.4f" % x), float("%.4f" % y)) for x, y in grid_5174])
    worst = max(max(abs(p[0] - q[0]), abs(p[1] - q[1])) for p, q in zip(by_kcoord, by_cs2cs))
    print("  epsg:5174 -> epsg:4326, %d points: largest difference %.1e degrees (10 decimals shown)" %
          (len(sample), worst))
    print()
    print("command: %s" % " ".join([os.path.relpath(__file__, TOP)] + sys.argv[1:]))


if __name__ == "__main__":
    main()
