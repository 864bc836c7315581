#!/usr/bin/env python3
"""Byte for byte, does one kcoord binary give the output of another?

For a change meant to make kcoord faster without changing what it writes.
Generates rows that take every path of a conversion: grid input, geographic
input in decimal degrees and as degrees, minutes and seconds, quoted columns
copied through (commas, quotes, line breaks inside), CRLF and LF line ends,
empty lines, a byte order mark, cells that are not numbers, rows of the wrong
width and points that make the engine print a message. Runs both binaries on
several pairs of systems (three of them through PROJ's EPSG CRSs) with
--jobs 1 and 4, and compares standard output, standard error (but its
notes, "kcoord: note: ...") and exit status.

Usage: bench/kcoord_identity.py --before PATH --after PATH [--rows N]
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

PAIRS = [
    ("grid", "bessel:tm-central", "wgs84:utm52"),
    ("grid", "bessel:tm-central", "bessel:geo"),
    ("grid", "wgs84:katec", "bessel:tm-east"),
    ("decimal", "bessel:geo", "bessel:tm-central"),
    ("decimal", "wgs84:geo", "bessel:utm51"),
    ("decimal", "bessel:geo", "wgs84:geo"),
    ("dms", "wgs84:geo", "bessel:katec"),
    ("dms", "bessel:geo", "wgs84:utm52"),
    # Through PROJ: the calculator's legs and PROJ's step on batches.
    ("grid", "bessel:tm-central", "epsg:5186"),
    ("decimal", "epsg:4326", "bessel:katec"),
    ("grid", "epsg:5174", "epsg:4326"),
]


def copied_cell(i):
    """A text column: mostly plain, now and then every kind of quoting."""
    kinds = ['"Seoul, Jung-gu"', '"say ""hi"""', '"two\nlines"', '""', "5'30\"", '"cr\r\nlf"', "", "plain text %d" % i]
    return kinds[i % 17] if i % 17 < len(kinds) else "n%d" % i


def coordinate_cell(i, good):
    """Now and then a cell the pipeline refuses."""
    return {5: "12x", 6: "", 7: " ", 8: "1e999", 9: '"1,5"'}.get(i % 211, good)


def line_end(i):
    return "\r\n" if i % 13 == 0 else "\n"


def generate(directory, rows):
    rng = random.Random(7)
    with open(os.path.join(directory, "grid.csv"), "w", newline="") as out:
        out.write("\ufeffid,x,note,y,z\n")
        for i in range(rows):
            x = coordinate_cell(i, "%.4f" % rng.uniform(110000, 290000))
            y = "%.4f" % rng.uniform(-30000, 570000)
            z = "" if i % 3 == 0 else "%.3f" % rng.uniform(-20, 900)
            if i % 997 == 0:
                out.write("\n")
            if i % 1009 == 0:
                out.write("P%d,%s,%s\n" % (i, x, y))  # too few fields
                continue
            if i % 4999 == 0:
                y = "-12036942424457.387"  # the footpoint does not settle: an engine message
            out.write('"P%07d",%s,%s,%s,%s%s' % (i, x, copied_cell(i), y, z, line_end(i)))
    with open(os.path.join(directory, "decimal.csv"), "w", newline="") as out:
        out.write("name,lon,lat,z,extra\n")
        for i in range(rows):
            lon = coordinate_cell(i, "%.9f" % rng.uniform(124.5, 131))
            lat = "%.9f" % rng.uniform(33.0, 38.7)
            z = "%.2f" % rng.uniform(-5, 500) if i % 2 else ""
            out.write("%s,%s,%s,%s,%s%s" % (copied_cell(i), lon, lat, z, copied_cell(i + 5), line_end(i)))
    with open(os.path.join(directory, "dms.csv"), "w", newline="") as out:
        out.write("lat_s,lat_m,lat_d,lon_s,lon_m,lon_d,label\n")
        for i in range(rows):
            out.write("%s,%d,%d,%s,%d,%d,%s%s" % (
                coordinate_cell(i, "%.5f" % rng.uniform(0, 60)), rng.randrange(60), rng.randrange(33, 39),
                "%.5f" % rng.uniform(0, 60), rng.randrange(60), rng.randrange(124, 131), copied_cell(i),
                line_end(i)))


def outcome(kcoord, arguments):
    """Standard output, standard error without its notes (what --quiet silences) and exit status."""
    result = subprocess.run([kcoord] + arguments, stdin=subprocess.DEVNULL, capture_output=True)
    errors = b"".join(line for line in result.stderr.splitlines(keepends=True) if not line.startswith(b"kcoord: note: "))
    return result.stdout, errors, result.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--before", required=True, help="the kcoord binary to compare with")
    parser.add_argument("--after", required=True, help="the kcoord binary under test")
    parser.add_argument("--rows", type=int, default=100_000, help="rows of each input (default 100000)")
    args = parser.parse_args()

    differing = 0
    with tempfile.TemporaryDirectory(prefix="kcoord-identity-") as directory:
        generate(directory, args.rows)
        for form, source, target in PAIRS:
            for jobs in ("1", "4"):
                arguments = ["--from", source, "--to", target, "--jobs", jobs, os.path.join(directory, form + ".csv")]
                before = outcome(args.before, arguments)
                after = outcome(args.after, arguments)
                same = before == after
                differing += not same
                print("%-8s %s -> %s --jobs %s: %s (%d bytes, status %d)" % (
                    form, source, target, jobs, "same" if same else "DIFFERENT", len(after[0]), after[2]))
    print("%d of %d runs differ" % (differing, 2 * len(PAIRS)))
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
