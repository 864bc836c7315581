#!/usr/bin/env python3
"""What each speed trick of kcoord gains now, measured against its plain form, beside what its comment claims.

A trick in src keeps its plain form beside it, selected by a compile
definition KCOORD_PLAIN_<NAME>, and states its gain where it stands, in a
comment of the form

  Gain (bench/kcoord_tricks.py, KCOORD_PLAIN_<NAME>): grid 7.5 %, EPSG 0.1 %,
  geographic 3.0 %, grid 4 jobs 6.0 %.

(the wall-time gain of each run: the plain form's time over the trick's,
less one). This script finds the switches and the claims in src, builds
kcoord with every trick (build-tricks/trick) and once for each switch with
that trick's plain form (build-tricks/<name>), then times each pair in R
interleaved rounds (both builds once a round on every run, the order
reversed every other round) on 200 000 generated rows, standard output to
/dev/null (runs that short, many of them, pair runs close in time: on a
machine that others load, 40 rounds of them measured a gain to about 1.5 %,
where 16 of a million rows left it to 5 %):

  grid          bessel:tm-central -> wgs84:utm52 --jobs 1
  EPSG          epsg:5174 -> epsg:5186 --jobs 1 (PROJ's step on batches)
  geographic    bessel:geo -> wgs84:utm52 --jobs 1
  grid N jobs   the grid run with --jobs N, N the CPUs of --cpus (4 without)

and prints each trick's measured gain, the median over the rounds of the
paired ratio with its quartiles, next to its claim, marking a claim outside
the quartiles. A trick that gains under about 2 % on every run is not worth
its code: it says so.

Usage: bench/kcoord_tricks.py [--rows N] [--rounds R] [--cpus LIST] [--only NAME,...] [--build-jobs J]
       bench/kcoord_tricks.py --list   (the switches and claims of src, checked; builds nothing)
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import kcoord_bench  # noqa: E402  (the bench's input and its timing of one run)

SWITCH = re.compile(r"\bKCOORD_PLAIN_([A-Z0-9_]+)\b")
CLAIM = re.compile(r"Gain \(bench/kcoord_tricks\.py, KCOORD_PLAIN_([A-Z0-9_]+)\): "
                   r"((?:(?:grid \d+ jobs|grid|EPSG|geographic) -?\d+(?:\.\d+)? %(?:, )?)+)")
CLAIMED_RUN = re.compile(r"(grid \d+ jobs|grid|EPSG|geographic) (-?\d+(?:\.\d+)?) %")
SOURCE_ENDINGS = (".cpp", ".hpp", ".h", ".cmake", ".txt")
KEEP_FROM_PERCENT = 2.0


def comment_blocks(path):
    """The comments of a source file, each run of comment lines as one line of text, with its first line."""
    blocks = []
    lines = []
    first = 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if text.startswith("//"):
                if not lines:
                    first = number
                lines.append(text.lstrip("/").strip())
            elif lines:
                blocks.append((first, " ".join(lines)))
                lines = []
    if lines:
        blocks.append((first, " ".join(lines)))
    return blocks


def switches_and_claims():
    """{NAME: [places used]} and {NAME: (place, {run: claimed percent})} of every file under src."""
    switches = {}
    claims = {}
    for folder, _, files in os.walk(os.path.join(TOP, "src")):
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, TOP)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    if line.lstrip().startswith("#"):
                        for switch in SWITCH.findall(line):
                            switches.setdefault(switch, []).append("%s:%d" % (relative, number))
            for first, text in comment_blocks(path):
                for switch, runs in CLAIM.findall(text):
                    claims[switch] = ("%s:%d" % (relative, first),
                                      {run: float(value) for run, value in CLAIMED_RUN.findall(runs)})
    return switches, claims


def check(switches, claims):
    """The faults of the claims: a switch without a claim, a claim without a switch."""
    faults = ["KCOORD_PLAIN_%s (%s) claims no gain" % (name, ", ".join(places))
              for name, places in sorted(switches.items()) if name not in claims]
    faults += ["%s: a claim for KCOORD_PLAIN_%s, which no #if selects" % (claims[name][0], name)
               for name in sorted(claims) if name not in switches]
    return faults


def cpu_count(cpus):
    """The CPUs of a list as taskset -c takes it: 8-11,13 is five."""
    count = 0
    for part in cpus.split(","):
        first, _, last = part.partition("-")
        count += int(last or first) - int(first) + 1
    return count


def build(directory, definitions, build_jobs):
    """kcoord built in `directory` with the compile definitions; its path."""
    flags = " ".join("-D" + definition for definition in definitions)
    subprocess.run(["cmake", "-S", TOP, "-B", directory, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DCMAKE_CXX_FLAGS=" + flags], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", directory, "-j", str(build_jobs), "--target", "kcoord"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(directory, "src", "cli", "kcoord")


def measure(trick, plain, runs, rounds, pinned):
    """{run: {"wall": [plain wall seconds / trick's - 1, a round each], "CPU": [the same of CPU seconds],
    "best": [the trick's best wall seconds, the plain form's]}}."""
    gains = {name: {"wall": [], "CPU": [], "best": [float("inf"), float("inf")]} for name in runs}
    for round_index in range(rounds):
        order = [trick, plain] if round_index % 2 == 0 else [plain, trick]
        for name, arguments in runs.items():
            timed = {binary: kcoord_bench.run(pinned + [binary] + arguments) for binary in order}
            gains[name]["wall"].append(timed[plain][0] / timed[trick][0] - 1)
            gains[name]["CPU"].append(timed[plain][2] / timed[trick][2] - 1)
            best = gains[name]["best"]
            best[:] = [min(best[0], timed[trick][0]), min(best[1], timed[plain][0])]
    return gains


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rows", type=int, default=200_000, help="rows of each run (default 200000)")
    parser.add_argument("--rounds", type=int, default=40, help="interleaved rounds (default 40)")
    parser.add_argument("--cpus", help="run every command under taskset -c CPUS, e.g. 8-11")
    parser.add_argument("--only", help="the tricks to measure, by NAME of KCOORD_PLAIN_NAME, comma-separated")
    parser.add_argument("--build-jobs", type=int, default=8, help="parallel compilations (default 8)")
    parser.add_argument("--list", action="store_true", help="print the switches and claims, check them, stop")
    args = parser.parse_args()

    switches, claims = switches_and_claims()
    faults = check(switches, claims)
    if args.list:
        for name in sorted(switches):
            place, claimed = claims.get(name, ("no claim", {}))
            print("KCOORD_PLAIN_%-20s %-52s %s" % (name, place,
                                                  ", ".join("%s %+.1f %%" % item for item in claimed.items())))
        for fault in faults:
            print("fault: " + fault)
        sys.exit(1 if faults else 0)
    for fault in faults:
        print("fault: " + fault)

    names = sorted(switches) if not args.only else [n.strip().upper() for n in args.only.split(",")]
    unknown = [name for name in names if name not in switches]
    if unknown:
        sys.exit("no switch KCOORD_PLAIN_%s in src" % ", KCOORD_PLAIN_".join(unknown))
    pinned = ["taskset", "-c", args.cpus] if args.cpus else []
    jobs = cpu_count(args.cpus) if args.cpus else 4
    builds = os.path.join(TOP, "build-tricks")
    trick = build(os.path.join(builds, "trick"), [], args.build_jobs)
    plains = {name: build(os.path.join(builds, name.lower()), ["KCOORD_PLAIN_" + name], args.build_jobs)
              for name in names}

    directory = tempfile.mkdtemp(prefix="kcoord-tricks-")
    try:
        grid_csv, _, geo_csv, _, _ = kcoord_bench.generate(directory, args.rows)
        grid = ["--from", "bessel:tm-central", "--to", "wgs84:utm52", grid_csv]
        runs = {
            "grid": grid + ["--jobs", "1"],
            "EPSG": ["--from", "epsg:5174", "--to", "epsg:5186", "--jobs", "1", grid_csv],
            "geographic": ["--from", "bessel:geo", "--to", "wgs84:utm52", "--jobs", "1", geo_csv],
            "grid %d jobs" % jobs: grid + ["--jobs", str(jobs)],
        }
        print("rows: %d, %d interleaved rounds a trick, commands%s; load average before: %s" %
              (args.rows, args.rounds, " under taskset -c " + args.cpus if args.cpus else " not pinned",
               kcoord_bench.load_average()))
        print()
        print("gains: in wall time (the claims' measure: the median of the paired ratios, and their quartiles),")
        print("in CPU time, and of the best wall times, both steadier where others share the CPUs")
        print("%-20s %-14s %8s %8s %16s %8s %8s  %s" % ("trick", "run", "claimed", "wall", "wall quartiles", "CPU",
                                                        "best", "where"))
        verdicts = []
        for name in names:
            gains = measure(trick, plains[name], runs, args.rounds, pinned)
            place, claimed = claims.get(name, ("no claim", {}))
            medians = {}
            for run_name, measured in gains.items():
                wall = measured["wall"]
                median = 100 * statistics.median(wall)
                low, _, high = (100 * q for q in statistics.quantiles(wall, n=4))
                medians[run_name] = median
                said = claimed.get(run_name)
                outside = said is not None and not low <= said <= high
                best_trick, best_plain = measured["best"]
                print("%-20s %-14s %8s %7.1f%% %6.1f to %5.1f%s %7.1f%% %7.1f%%  %s" %
                      (name, run_name, "%.1f %%" % said if said is not None else "-", median, low, high,
                       " *" if outside else "  ", 100 * statistics.median(measured["CPU"]),
                       100 * (best_plain / best_trick - 1), place))
            kept = any(median >= KEEP_FROM_PERCENT for median in medians.values())
            verdicts.append((name, kept, medians))
        print()
        print("* the claim lies outside the quartiles of the measured gains")
        print("load average after: %s" % kcoord_bench.load_average())
        print()
        for name, kept, medians in verdicts:
            print("KCOORD_PLAIN_%-20s %s" % (name, "worth keeping" if kept else
                                            "under %.0f %% on every run here: the plain form should replace it, "
                                            "unless its comment shows a gain on a run these cannot be" %
                                            KEEP_FROM_PERCENT))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
