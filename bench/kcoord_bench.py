#!/usr/bin/env python3
"""Throughput of kcoord against PROJ's cct and cs2cs, its scaling over jobs, and its fraction of the floor.

Generates N points over South Korea and builds the floor program
(bench/floor.cpp, g++ -O2), then times in one run, in R interleaved rounds
(every job once per round, the order reversed every other round, so that a
slow spell of the machine falls on every job alike):

  one thread     kcoord bessel:tm-central -> wgs84:utm52 --jobs 1 (all eleven
                 columns) to /dev/null against cct with the same TM /
                 molodensky / TM pipeline, with PROJ's default (exact)
                 Transverse Mercator and with +approx, the series kind
                 kcoord uses; kcoord bessel:geo -> bessel:tm-central against
                 cs2cs (+approx); the floor: a program that reads the same
                 input, parses x and y, and writes the same bytes with a
                 scaled-integer formatter, converting nothing. Every one of
                 them one thread writing to /dev/null.
  to a file      the same kcoord run with -o a file, which adds threads of
                 its own (a writer and a flusher): the threads it ran are
                 counted and given with it
  scaling        kcoord grid -> grid with --jobs 2, 4, 8 and without
                 --jobs (the default), to /dev/null
  EPSG to EPSG   kcoord epsg:5174 -> epsg:5186 (PROJ's step on batches)
                 against cs2cs --3d --area EPSG:1135 EPSG:5174 EPSG:5186,
                 and its --jobs 1 against the most jobs of the curve, all
                 to /dev/null

Outside the timing, a library preloaded into kcoord (bench/run_probe.cpp)
counts the threads of each kcoord job of one thread or to a file, and logs
the libm calls of the one-thread grid run with their arguments;
bench/libm_replay.cpp makes those calls again, and the floor's time plus
theirs is the estimate of one job: what a run costs that reads, parses,
formats and writes as the floor does and calls libm as kcoord does. It is an
estimate, not a bound: the replayed calls do not wait for each other as the
run's do. The geodesy of the same points alone (bench/geodesy_alone.cpp,
against the build tree's library) is given beside it.

Every ratio is the median over the rounds of the ratio within a round (a
paired ratio), so that the load of the machine, which other builds share,
cancels as far as it can; the one-thread ratios are given by wall time and
by CPU time, the steadier of the two when the machine is shared. The output files are removed before each run,
outside the timing. Prints rows per second, peak memory, the machine's cores,
CPUs allowed, cgroup quota and load, and the commands. The PROJ definitions
are taken from `kcoord --list`, so both sides use the same parameters.

Usage: bench/kcoord_bench.py [--rows N] [--repeat R] [--kcoord PATH] [--jobs 1,2,4,8]
                             [--cpus LIST] [--memory-rows M] [--keep DIR]
"""
import argparse
import os
import random
import shutil
import statistics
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


def build(directory, source, output, options=()):
    """bench/SOURCE built as the benchmark's own (not by the project's build) into DIRECTORY/OUTPUT;
    the compiler's result."""
    compiler = os.environ.get("CXX", "g++")
    binary = os.path.join(directory, output)
    command = [compiler, "-O2", "-std=c++20", "-o", binary, os.path.join(HERE, source)] + list(options)
    return binary, subprocess.run(command, capture_output=True, text=True)


def build_plainly(directory, source, output, options=()):
    """build(), which must succeed."""
    binary, built = build(directory, source, output, options)
    if built.returncode != 0:
        sys.exit("cannot build bench/%s:\n%s" % (source, built.stderr))
    return binary


def build_geodesy_alone(directory, kcoord):
    """bench/geodesy_alone.cpp against the geodesy library of kcoord's build tree; None, said why, without one
    it builds against (a sanitizer build's does not link plainly)."""
    build_tree = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(kcoord))))
    library = os.path.join(build_tree, "src", "geodesy", "libkcoord_geodesy.a")
    if not os.path.exists(library):
        print("geodesy alone: not measured, no %s" % library)
        return None
    binary, built = build(directory, "geodesy_alone.cpp", "geodesy_alone",
                          ["-ffp-contract=off", "-I", os.path.join(TOP, "src", "geodesy", "include"), library])
    if built.returncode != 0:
        lines = built.stderr.splitlines()
        reason = next((line for line in lines if "undefined reference" in line),
                      next((line for line in lines if "error" in line), ""))
        print("geodesy alone: not measured, bench/geodesy_alone.cpp does not build against %s: %s" %
              (library, reason))
        return None
    return binary


def probed(command, directory, libm_log=None):
    """The threads `command` (a kcoord run, taskset before it or not) ran, counted by bench/run_probe.cpp
    preloaded; with `libm_log`, its libm calls logged there too."""
    threads = os.path.join(directory, "threads")
    environment = dict(os.environ, LD_PRELOAD=os.path.join(directory, "run_probe.so"), KCOORD_PROBE_THREADS=threads)
    # A sanitizer build's runtime would insist on being loaded before the
    # probe.
    environment["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    for path in (threads, libm_log):
        if path and os.path.exists(path):
            os.remove(path)
    if libm_log:
        environment["KCOORD_PROBE_LIBM"] = libm_log
    subprocess.run(command, env=environment, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    with open(threads) as f:
        return int(f.read())


def libm_calls_not_logged(kcoord, logged):
    """The functions of libm that kcoord calls (its dynamic symbols, as nm -D and ldd show them) that
    bench/run_probe.cpp does not log; None when either tool is missing."""
    if not (shutil.which("nm") and shutil.which("ldd")):
        return None
    libraries = subprocess.run(["ldd", kcoord], capture_output=True, text=True).stdout.split()
    libm = next((path for path in libraries if os.path.basename(path).startswith("libm.so")), None)
    if libm is None:
        return []

    def symbols(path, which):
        listing = subprocess.run(["nm", "-D", which, path], capture_output=True, text=True).stdout
        return {line.split()[-1].split("@")[0] for line in listing.splitlines() if line.strip()}

    return sorted((symbols(kcoord, "--undefined-only") & symbols(libm, "--defined-only")) - set(logged))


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


def repeated(path, times, out_path):
    """`path`'s rows `times` over under its header: a large file made quickly."""
    with open(path) as source:
        header = source.readline()
        body = source.read()
    with open(out_path, "w") as out:
        out.write(header)
        for _ in range(times):
            out.write(body)
    return out_path


# The peak memory a child reports includes that of the Python process it was
# forked from; GNU time, small itself, reports the command's own.
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def run(command, stdout_path=None):
    """Wall seconds, peak resident memory (KiB) and CPU seconds (user and system) of one run."""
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
    return seconds, peak, usage.ru_utime + usage.ru_stime


def load_average():
    return " ".join("%.2f" % value for value in os.getloadavg())


def cgroup_quota():
    """The cgroup v2 cpu.max of this process, as a text ("max 100000" when none)."""
    try:
        with open("/proc/self/cgroup") as f:
            relative = next(line.split(":", 2)[2].strip() for line in f if line.startswith("0::"))
        with open(os.path.join("/sys/fs/cgroup", relative.lstrip("/"), "cpu.max")) as f:
            return f.read().strip()
    except (OSError, StopIteration):
        return "none found"


def time_interleaved(jobs, repeat, outputs):
    """Each job's runs, all jobs (names and commands) once a round, every other round in reverse order, their
    standard output to /dev/null.

    The output files are removed before each run, outside the timing: freeing
    the blocks of the previous 100 MB output (at a truncation or a rename over
    it) can take tens of milliseconds on a disk mounted with discard, and would
    be charged to whichever tool happens to replace it.
    """
    runs = {name: [] for name, _ in jobs}
    for round_index in range(repeat):
        for name, command in (jobs if round_index % 2 == 0 else list(reversed(jobs))):
            for path in outputs:
                if os.path.exists(path):
                    os.remove(path)
            runs[name].append(run(command))
    return runs


def paired(runs, baseline, measured, cpu=False):
    """The median over the rounds of measured's rows per second over baseline's in the same round:
    by wall time, or by CPU time (for one thread each, steadier on a machine others share)."""
    at = 2 if cpu else 0
    return statistics.median(b[at] / m[at] for b, m in zip(runs[baseline], runs[measured]))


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
    parser.add_argument("--repeat", type=int, default=5, help="interleaved rounds (default 5)")
    parser.add_argument("--jobs", default="1,2,4,8", help="fixed job counts of the scaling curve (default 1,2,4,8)")
    parser.add_argument("--cpus", help="run every command under taskset -c CPUS, e.g. 0,1 for two cores")
    parser.add_argument("--memory-rows", type=int, default=0,
                        help="also report kcoord's peak memory on this many rows (e.g. 10000000), once")
    parser.add_argument("--keep", help="generate into this directory and keep it")
    args = parser.parse_args()

    kcoord = find_kcoord(args.kcoord)
    for tool in ("cct", "cs2cs") + (("taskset",) if args.cpus else ()):
        if not shutil.which(tool):
            sys.exit("%s not found (Debian package %s)" % (tool, "util-linux" if tool == "taskset" else "proj-bin"))
    job_counts = [int(n) for n in args.jobs.split(",")]
    proj = proj_definitions(kcoord)
    directory = args.keep or tempfile.mkdtemp(prefix="kcoord-bench-")
    os.makedirs(directory, exist_ok=True)
    pinned = ["taskset", "-c", args.cpus] if args.cpus else []
    try:
        floor = build_plainly(directory, "floor.cpp", "floor")
        build_plainly(directory, "run_probe.cpp", "run_probe.so", ["-shared", "-fPIC", "-fno-builtin", "-ldl"])
        libm_replay = build_plainly(directory, "libm_replay.cpp", "libm_replay", ["-fno-builtin"])
        geodesy_alone = build_geodesy_alone(directory, kcoord)
        grid_csv, grid_txt, geo_csv, geo_txt, northing_first_txt = generate(directory, args.rows)
        out_csv = os.path.join(directory, "out.csv")
        out_txt = os.path.join(directory, "out.txt")
        libm_log = os.path.join(directory, "libm.log")
        approx = " +approx"

        def pipeline(tmerc_options):
            return ("+proj=pipeline +step +inv %s +step %s +step %s" %
                    (proj["bessel:tm-central"] + tmerc_options, proj["bessel->wgs84"],
                     proj["wgs84:utm52"] + tmerc_options)).split()

        grid_to_grid = pinned + [kcoord, "--from", "bessel:tm-central", "--to", "wgs84:utm52", grid_csv]
        geo_to_grid = pinned + [kcoord, "--from", "bessel:geo", "--to", "bessel:tm-central", geo_csv]
        cct = pinned + ["cct", "-z", "0", "-t", "0"]
        cs2cs = (pinned + ["cs2cs", "-f", "%.4f"] + proj["bessel:geo"].split() + ["+to"] +
                 (proj["bessel:tm-central"] + approx).split() + [geo_txt])
        epsg_to_epsg = pinned + [kcoord, "--from", "epsg:5174", "--to", "epsg:5186", grid_csv]
        cs2cs_epsg = pinned + ["cs2cs", "--3d", "--area", "EPSG:1135", "-f", "%.4f", "EPSG:5174", "EPSG:5186",
                               northing_first_txt]
        one_thread = grid_to_grid + ["--jobs", "1"]
        to_a_file = one_thread + ["-o", out_csv]
        geo_one_thread = geo_to_grid + ["--jobs", "1"]
        epsg_one_thread = epsg_to_epsg + ["--jobs", "1"]

        # Counted before the timing, which the probe would slow; the libm
        # calls are those of the one-thread grid run.
        threads = {
            "grid": probed(one_thread, directory, libm_log),
            "file": probed(to_a_file, directory),
            "geo": probed(geo_one_thread, directory),
            "epsg": probed(epsg_one_thread, directory),
        }

        def counted(name, key):
            return "%s (%d thread%s)" % (name, threads[key], "" if threads[key] == 1 else "s")

        one_job = counted("kcoord grid->grid --jobs 1", "grid")
        one_job_file = counted("kcoord grid->grid --jobs 1 -o FILE", "file")
        cct_exact = "cct, exact tmerc (default)"
        cct_series = "cct, series tmerc (+approx)"
        kcoord_geo = counted("kcoord geo->grid --jobs 1", "geo")
        cs2cs_series = "cs2cs, series tmerc (+approx)"
        floor_job = "floor (bench/floor.cpp)"
        scaled = {n: "kcoord --jobs %d" % n for n in job_counts if n != 1}
        default = "kcoord (default jobs)"
        most_jobs = max(job_counts)
        kcoord_epsg = counted("kcoord EPSG:5174->5186 --jobs 1", "epsg")
        kcoord_epsg_scaled = "kcoord EPSG:5174->5186 --jobs %d" % most_jobs
        cs2cs_same_crs = "cs2cs --3d, EPSG:5174->5186"
        # Each job and the file its standard output goes to: /dev/null for all
        # but the one that writes a file itself.
        jobs = [
            (one_job, one_thread),
            (one_job_file, to_a_file),
            (cct_exact, cct + pipeline("") + [grid_txt]),
            (cct_series, cct + pipeline(approx) + [grid_txt]),
            (floor_job, pinned + [floor, grid_csv]),
            (kcoord_geo, geo_one_thread),
            (cs2cs_series, cs2cs),
        ] + [(scaled[n], grid_to_grid + ["--jobs", str(n)]) for n in job_counts if n != 1] + [
            (default, grid_to_grid),
            (kcoord_epsg, epsg_one_thread),
            (cs2cs_same_crs, cs2cs_epsg),
        ] + ([(kcoord_epsg_scaled, epsg_to_epsg + ["--jobs", str(most_jobs)])] if most_jobs > 1 else [])

        affinity = len(os.sched_getaffinity(0))
        print("rows: %d, %d interleaved rounds" % (args.rows, args.repeat))
        print("machine: %d cores, %d CPUs allowed to this process%s, cgroup cpu.max: %s" %
              (os.cpu_count(), affinity, ", commands under taskset -c " + args.cpus if args.cpus else "",
               cgroup_quota()))
        print("load average before: %s" % load_average())
        runs = time_interleaved(jobs, args.repeat, [out_csv, out_txt])
        load_after = load_average()

        print()
        print("every job's standard output to /dev/null; threads counted by bench/run_probe.cpp")
        print("%-46s %9s %9s %12s %10s %9s" % ("job", "best s", "median s", "rows/s", "peak KiB", "CPU s"))
        for name, _ in jobs:
            seconds = sorted(r[0] for r in runs[name])
            median = statistics.median(seconds)
            print("%-46s %9.3f %9.3f %12.0f %10d %9.3f" %
                  (name, seconds[0], median, args.rows / median, max(r[1] for r in runs[name]),
                   statistics.median(r[2] for r in runs[name])))

        # What the two sides wrote, checked once outside the timing.
        run(to_a_file)
        kcoord_bytes = os.path.getsize(out_csv)
        for name in (cct_exact, cct_series):
            command = next(c for n, c in jobs if n == name)
            run(command, out_txt)
            print("largest x/y difference kcoord - %s: %.4f m" % (name, cross_check(out_csv, out_txt)))
        run(cs2cs_epsg, out_txt)
        run(epsg_one_thread + ["-o", out_csv])
        print("largest x/y difference kcoord - %s: %.4f m" %
              (cs2cs_same_crs, cross_check(out_csv, out_txt, northing_first=True)))
        run(pinned + [floor, grid_csv], out_csv)
        print("bytes written: kcoord %d, floor %d" % (kcoord_bytes, os.path.getsize(out_csv)))

        logged = subprocess.run([libm_replay, "--list"], check=True, capture_output=True, text=True).stdout.split()
        replay = subprocess.run(pinned + [libm_replay, libm_log], check=True, capture_output=True, text=True)
        replay_seconds = float(replay.stdout.split()[0])
        calls = dict(item.split("=") for item in replay.stdout.split()[2:])
        print("libm calls of %s, a row: %s" %
              (one_job, ", ".join("%s %.2f" % (name, int(count) / args.rows) for name, count in calls.items())))
        not_logged = libm_calls_not_logged(kcoord, logged)
        if not_logged is None:
            print("  (not checked that these are all of kcoord's libm functions: no nm or ldd)")
        elif not_logged:
            print("  not logged, so not in the estimate: %s" % " ".join(not_logged))
        print("libm calls replayed (bench/libm_replay.cpp, median of 5 passes): %.3f s, %.0f ns a row" %
              (replay_seconds, 1e9 * replay_seconds / args.rows))
        if geodesy_alone:
            result = subprocess.run(pinned + [geodesy_alone, grid_csv], check=True, capture_output=True, text=True)
            geodesy_seconds = float(result.stdout.split()[0])
            print("geodesy alone (bench/geodesy_alone.cpp, median of 5 passes): %.3f s, %.0f ns a row" %
                  (geodesy_seconds, 1e9 * geodesy_seconds / args.rows))

        one_job_median = statistics.median(r[0] for r in runs[one_job])
        fixed_medians = {n: statistics.median(r[0] for r in runs[scaled[n]]) for n in scaled}
        fixed_medians[1] = one_job_median
        best_fixed = min(fixed_medians, key=fixed_medians.get)
        default_median = statistics.median(r[0] for r in runs[default])
        print()
        print("paired ratios of rows per second (median over the rounds):")
        ratios = []
        for clock in ("wall", "CPU"):
            cpu = clock == "CPU"
            ratios += [
                ("%s / %s, %s" % (one_job, cct_exact, clock), "grid->grid", paired(runs, cct_exact, one_job, cpu),
                 "  (target 4.0)"),
                ("%s / %s, %s" % (one_job, cct_series, clock), "grid->grid",
                 paired(runs, cct_series, one_job, cpu), ""),
                ("%s / %s, %s" % (kcoord_geo, cs2cs_series, clock), "geo->grid",
                 paired(runs, cs2cs_series, kcoord_geo, cpu), ""),
                ("%s / floor, %s" % (one_job, clock), "grid->grid", paired(runs, floor_job, one_job, cpu),
                 "  (target 0.40)"),
                ("%s / %s, %s" % (one_job_file, cct_exact, clock), "grid->grid",
                 paired(runs, cct_exact, one_job_file, cpu), ""),
            ]
        # What a job that reads, parses, formats and writes as the floor does
        # and calls libm as kcoord does would take; the replayed calls overlap
        # where the run's wait for each other, so it bounds nothing.
        estimate_seconds = statistics.median(r[0] for r in runs[floor_job]) + replay_seconds
        ratios.append(("estimate of one job (floor + libm calls replayed) / %s, medians" % cct_exact, "grid->grid",
                       statistics.median(r[0] for r in runs[cct_exact]) / estimate_seconds, ""))
        ratios.append(("%s / its estimate, medians" % one_job, "grid->grid", estimate_seconds / one_job_median, ""))
        for n in scaled:
            target = "  (target 7, with 10 or more cores)" if n == 8 else ""
            if n == 2 and args.cpus and len(args.cpus.split(",")) == 2:
                target = "  (target 1.8 on 2 cores)"
            ratios.append(("kcoord --jobs %d / --jobs 1" % n, "grid->grid", paired(runs, one_job, scaled[n]), target))
        ratios.append(("kcoord default / best fixed (--jobs %d)" % best_fixed, "grid->grid",
                       fixed_medians[best_fixed] / default_median, "  (target 0.91, 10 % slower at most)"))
        ratios.append(("%s / %s" % (kcoord_epsg, cs2cs_same_crs), "EPSG->EPSG",
                       paired(runs, cs2cs_same_crs, kcoord_epsg), "  (target 1.8)"))
        if most_jobs > 1:
            ratios.append(("kcoord --jobs %d / --jobs 1" % most_jobs, "EPSG->EPSG",
                           paired(runs, kcoord_epsg, kcoord_epsg_scaled), ""))
        for name, job, ratio, target in ratios:
            print("  %-84s %-11s %5.2f%s" % (name, job, ratio, target))
        print("load average after: %s" % load_after)

        if args.memory_rows:
            big = repeated(grid_csv, max(1, args.memory_rows // args.rows), os.path.join(directory, "big.csv"))
            print()
            print("peak memory to /dev/null, KiB: %d rows, %d rows" % (args.memory_rows, args.rows))
            for label, name, extra in (("--jobs 1", one_job, ["--jobs", "1"]), ("default jobs", default, [])):
                _, big_peak, _ = run(grid_to_grid[:-1] + [big] + extra)
                print("  kcoord %-14s %10d %10d" % (label, big_peak, max(r[1] for r in runs[name])))

        print()
        print("commands (standard output to /dev/null):")
        for name, command in jobs:
            print("  %s:\n    %s" % (name, " ".join(command)))
    finally:
        if not args.keep:
            shutil.rmtree(directory, ignore_errors=True)

if __name__ == "__main__":
    main()
