#!/usr/bin/env python3
"""Throughput of kcoord against PROJ's cct and cs2cs on the same conversions.

Generates N points over South Korea, then times in one run:
  grid to grid   kcoord bessel:tm-central -> wgs84:utm52 (all eleven columns)
                 against cct with the same TM / molodensky / TM pipeline,
                 twice: with PROJ's default Transverse Mercator, its exact
                 algorithm (what a user of cct gets), and with +approx, its
                 faster series, the same kind as kcoord's
  geo to grid    kcoord bessel:geo -> bessel:tm-central
                 against cs2cs on the same ellipsoid (+approx)
  scaling        kcoord --jobs 1 against --jobs 4 on the grid job
  EPSG to EPSG   kcoord epsg:5174 -> epsg:5186 (PROJ's step on batches)
                 against cs2cs --3d --area EPSG:1135 EPSG:5174 EPSG:5186,
                 and its --jobs 1 against --jobs 4
and prints the best and the median time of R runs of each job, taken in
turns, with rows per second, peak memory, the ratios of the best times, the
machine's cores and load average. The PROJ definitions are taken from
`kcoord --list`, so both sides use the same parameters.

Usage: bench/kcoord_bench.py [--rows N] [--kcoord PATH] [--repeat R]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def find_kcoord(given):
    candidates = [given] if given else [
        os.environ.get("KCOORD", ""),
        os.path.join(TOP, "build", "src", "cli", "kcoord"),
        os.path.join(TOP, "build-cli", "src", "cli", "kcoord"),
    ]
    for path in candidates:
        if path and os.access(path, os.X_OK):
            return path
    sys.exit("kcoord not found: build it (tools/dev.sh) or pass --kcoord PATH")


def proj_definitions(kcoord):
    """ELLIPSOID:SYSTEM (and bessel->wgs84) -> PROJ definition, from --list."""
    listing = subprocess.run([kcoord, "--list"], check=True, capture_output=True, text=True).stdout
    definitions = {}
    for line in listing.splitlines():
        parts = line.split(None, 1)
        if len(parts) == 2 and parts[1].startswith("+proj="):
            definitions[parts[0]] = parts[1]
    return definitions


def generate(directory, rows, seed=1):
    """Points over South Korea: TM Central grid points, and geographic ones."""
    rng = random.Random(seed)
    grid_csv = os.path.join(directory, "grid.csv")
    grid_txt = os.path.join(directory, "grid.txt")
    northing_first_txt = os.path.join(directory, "grid-ne.txt")
    geo_csv = os.path.join(directory, "geo.csv")
    geo_txt = os.path.join(directory, "geo.txt")
    with open(grid_csv, "w") as gc, open(grid_txt, "w") as gt, open(geo_csv, "w") as oc, open(geo_txt, "w") as ot, \
            open(northing_first_txt, "w") as nt:
        gc.write("id,x,y\n")
        oc.write("id,lon,lat\n")
        for i in range(rows):
            # The central belt from Jeju (y < 0) to the border; millimetre texts.
            x = "%.4f" % rng.uniform(110000.0, 290000.0)
            y = "%.4f" % rng.uniform(-30000.0, 570000.0)
            gc.write("P%07d,%s,%s\n" % (i, x, y))
            gt.write("%s %s\n" % (x, y))
            nt.write("%s %s\n" % (y, x))  # EPSG's Korean belts as cs2cs reads them: northing first
            lon = "%.9f" % rng.uniform(126.0, 128.0)
            lat = "%.9f" % rng.uniform(33.2, 38.6)
            oc.write("P%07d,%s,%s\n" % (i, lon, lat))
            ot.write("%s %s\n" % (lon, lat))
    return grid_csv, grid_txt, geo_csv, geo_txt, northing_first_txt


# The peak memory a child reports includes that of the Python process it was
# forked from; GNU time, small itself, reports the command's own.
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def run(command, stdout_path=None):
    """Wall seconds and peak resident memory (KiB) of one run."""
    stdout = open(stdout_path, "w") if stdout_path else subprocess.DEVNULL
    report = tempfile.NamedTemporaryFile(mode="r", suffix=".rss")
    wrapped = [GNU_TIME, "-q", "-f", "%M", "-o", report.name] + command if GNU_TIME else command
    start = time.perf_counter()
    process = subprocess.Popen(wrapped, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    error = process.stderr.read().decode()
    process.stderr.close()
    if stdout_path:
        stdout.close()
    if process.returncode not in (0, 1):
        sys.exit("failed (%d): %s\n%s" % (process.returncode, " ".join(command), error))
    peak = int(report.read().strip() or 0) if GNU_TIME else usage.ru_maxrss
    report.close()
    return seconds, peak


def load_average():
    return " ".join("%.2f" % value for value in os.getloadavg())


def time_interleaved(jobs, repeat, outputs):
    """Each job's runs, taken in turns: a slow spell of the machine falls on every job alike.

    The output files are removed before each run, outside the timing: freeing
    the blocks of the previous 100 MB output (at a truncation or a rename over
    it) can take tens of milliseconds on a disk mounted with discard, and would
    be charged to whichever tool happens to replace it.
    """
    runs = {name: [] for name, _, _ in jobs}
    for _ in range(repeat):
        for name, command, stdout_path in jobs:
            for path in outputs:
                if os.path.exists(path):
                    os.remove(path)
            runs[name].append(run(command, stdout_path))
    return runs


def cross_check(kcoord_csv, proj_txt, sample=2000, northing_first=False):
    """Largest difference of x and y between kcoord's and PROJ's output, metres."""
    worst = 0.0
    with open(kcoord_csv) as k, open(proj_txt) as c:
        next(k)
        for _, (krow, crow) in zip(range(sample), zip(k, c)):
            cells = krow.split(",")
            kx, ky = float(cells[1]), float(cells[2])
            cx, cy = (float(v) for v in crow.split()[:2])
            if northing_first:
                cx, cy = cy, cx
            worst = max(worst, abs(kx - cx), abs(ky - cy))
    return worst


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rows", type=int, default=1_000_000, help="points to convert (default 1000000)")
    parser.add_argument("--kcoord", help="the kcoord binary (default: the build tree's)")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each job; the fastest counts (default 3)")
    parser.add_argument("--scaling-jobs", type=int, default=4, help="jobs compared with one job (default 4)")
    parser.add_argument("--keep", help="generate into this directory and keep it")
    args = parser.parse_args()

    kcoord = find_kcoord(args.kcoord)
    for tool in ("cct", "cs2cs"):
        if not shutil.which(tool):
            sys.exit("%s not found (Debian package proj-bin)" % tool)
    proj = proj_definitions(kcoord)
    directory = args.keep or tempfile.mkdtemp(prefix="kcoord-bench-")
    os.makedirs(directory, exist_ok=True)
    try:
        grid_csv, grid_txt, geo_csv, geo_txt, northing_first_txt = generate(directory, args.rows)
        out_csv = os.path.join(directory, "out.csv")
        out_txt = os.path.join(directory, "out.txt")
        approx = " +approx"

        def pipeline(tmerc_options):
            return ("+proj=pipeline +step +inv %s +step %s +step %s" %
                    (proj["bessel:tm-central"] + tmerc_options, proj["bessel->wgs84"],
                     proj["wgs84:utm52"] + tmerc_options)).split()

        grid_to_grid = [kcoord, "--from", "bessel:tm-central", "--to", "wgs84:utm52", grid_csv, "-o", out_csv]
        geo_to_grid = [kcoord, "--from", "bessel:geo", "--to", "bessel:tm-central", geo_csv, "-o", out_csv]
        cct = ["cct", "-z", "0", "-t", "0", "-o", out_txt]
        cs2cs = (["cs2cs", "-f", "%.4f"] + proj["bessel:geo"].split() + ["+to"] +
                 (proj["bessel:tm-central"] + approx).split() + [geo_txt])
        epsg_to_epsg = [kcoord, "--from", "epsg:5174", "--to", "epsg:5186", grid_csv, "-o", out_csv]
        cs2cs_epsg = ["cs2cs", "--3d", "--area", "EPSG:1135", "-f", "%.4f", "EPSG:5174", "EPSG:5186",
                      northing_first_txt]

        one_job = "kcoord grid->grid --jobs 1"
        scaled = "kcoord grid->grid --jobs %d" % args.scaling_jobs
        cct_exact = "cct, exact tmerc (default)"
        cct_series = "cct, series tmerc (+approx)"
        kcoord_geo = "kcoord geo->grid --jobs 1"
        cs2cs_series = "cs2cs, series tmerc (+approx)"
        kcoord_epsg = "kcoord EPSG:5174->5186 --jobs 1"
        kcoord_epsg_scaled = "kcoord EPSG:5174->5186 --jobs %d" % args.scaling_jobs
        cs2cs_same_crs = "cs2cs --3d, EPSG:5174->5186"
        jobs = [
            (one_job, grid_to_grid + ["--jobs", "1"], None),
            (cct_exact, cct + pipeline("") + [grid_txt], None),
            (cct_series, cct + pipeline(approx) + [grid_txt], None),
            (kcoord_geo, geo_to_grid + ["--jobs", "1"], None),
            (cs2cs_series, cs2cs, out_txt),
            (scaled, grid_to_grid + ["--jobs", str(args.scaling_jobs)], None),
            (kcoord_epsg, epsg_to_epsg + ["--jobs", "1"], None),
            (cs2cs_same_crs, cs2cs_epsg, out_txt),
            (kcoord_epsg_scaled, epsg_to_epsg + ["--jobs", str(args.scaling_jobs)], None),
        ]
        rate = {}
        print("rows: %d, cores seen: %d, load average before: %s, best of %d interleaved runs" %
              (args.rows, os.cpu_count(), load_average(), args.repeat))
        runs = time_interleaved(jobs, args.repeat, [out_csv, out_txt])
        print("%-32s %9s %9s %12s %10s" % ("job", "best s", "median s", "rows/s", "peak KiB"))
        for name, command, _ in jobs:
            seconds = sorted(r[0] for r in runs[name])
            rate[name] = args.rows / seconds[0]
            print("%-32s %9.3f %9.3f %12.0f %10d" %
                  (name, seconds[0], seconds[len(seconds) // 2], rate[name], max(r[1] for r in runs[name])))
            if name in (cct_exact, cct_series):
                run(command)
                run(grid_to_grid + ["--jobs", "1"])
                print("  largest x/y difference kcoord - cct: %.4f m" % cross_check(out_csv, out_txt))
            if name == cs2cs_same_crs:
                run(command, out_txt)
                run(epsg_to_epsg + ["--jobs", "1"])
                print("  largest x/y difference kcoord - cs2cs: %.4f m" %
                      cross_check(out_csv, out_txt, northing_first=True))

        ratios = [
            ("kcoord --jobs 1 / " + cct_exact, "grid->grid", rate[one_job] / rate[cct_exact], "  (target 2.5)"),
            ("kcoord --jobs 1 / " + cct_series, "grid->grid", rate[one_job] / rate[cct_series], ""),
            ("kcoord --jobs 1 / " + cs2cs_series, "geo->grid", rate[kcoord_geo] / rate[cs2cs_series], ""),
            ("kcoord --jobs %d / kcoord --jobs 1" % args.scaling_jobs, "grid->grid", rate[scaled] / rate[one_job],
             "  (target 3)"),
            ("kcoord --jobs 1 / " + cs2cs_same_crs, "EPSG->EPSG", rate[kcoord_epsg] / rate[cs2cs_same_crs],
             "  (target 1.8)"),
            ("kcoord --jobs %d / kcoord --jobs 1" % args.scaling_jobs, "EPSG->EPSG",
             rate[kcoord_epsg_scaled] / rate[kcoord_epsg], "  (target 3)"),
        ]
        print()
        print("ratios of rows per second:")
        for name, job, ratio, target in ratios:
            print("  %-48s %-11s %5.2f%s" % (name, job, ratio, target))
        print("load average after: %s" % load_average())
        print()
        print("commands:")
        for name, command, stdout_path in jobs:
            print("  %s:\n    %s%s" % (name, " ".join(command), " > " + stdout_path if stdout_path else ""))
    finally:
        if not args.keep:
            shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
