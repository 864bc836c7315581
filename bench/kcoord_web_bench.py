#!/usr/bin/python3
"""The page's speed and size: the CSV conversion of the same rows in
headless Chromium and under node (the WebAssembly module of build-web/web)
against the same C++ natively in one process (bench/web_in_process.cpp,
against the build tree's libraries), grid to grid and geographic to grid;
the gzipped size of the module (wasm and its JavaScript) and of the page's
own files; the time from navigation to a usable calculator on 127.0.0.1;
and a 100 MB file through the page's file panel, with the longest pause of
the page's thread meanwhile.

  /usr/bin/python3 bench/kcoord_web_bench.py [--rows N] [--page build-web/web] [--build build]

Needs the page built (tools/dev.sh web build), the native build (tools/dev.sh
test or run), node, chromium, chromium-driver and python3-selenium.
"""
import argparse
import gzip
import os
import pathlib
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

TOP = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOP / "web" / "tests"))
import headless_chromium  # noqa: E402  (beside the page's browser test)
LAYERS = ["cli", "batch", "csv", "face", "crs", "conversion", "numtext", "geodesy"]
JOBS = [("grid to grid", "bessel:tm-central", "wgs84:utm52", "grid"),
        ("geographic to grid", "bessel:geo", "wgs84:utm52", "geographic")]
MODULE_FILES = ["kcoord.wasm", "kcoord.js"]
PAGE_FILES = ["index.html", "kcoord.css", "kcoord-face.js", "calculator.js", "files.js", "csv-worker.js"]

NODE_RUN = r"""
const fs = require('fs');
require(process.argv[1]).load().then((kcoord) => {
  const rows = fs.readFileSync(process.argv[2]);
  let best = Infinity;
  let bytes = 0;
  for (let pass = 0; pass < Number(process.argv[5]); ++pass) {
    const start = process.hrtime.bigint();
    const run = kcoord.convertCsv(rows, process.argv[3], process.argv[4]);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
    bytes = run.output.length;
  }
  console.log(best, bytes);
});
"""

BROWSER_RUN = """
const [name, from, to, passes, done] = arguments;
Promise.all([window.kcoordReady, fetch(name).then((r) => r.arrayBuffer())]).then(([kcoord, buffer]) => {
  const rows = new Uint8Array(buffer);
  let best = Infinity;
  let bytes = 0;
  for (let pass = 0; pass < passes; ++pass) {
    const start = performance.now();
    bytes = kcoord.convertCsv(rows, from, to).output.length;
    best = Math.min(best, (performance.now() - start) / 1000);
  }
  done([best, bytes]);
});
"""


def rows_file(path, kind, count):
    """`count` rows of points over South Korea; returns the file's size."""
    rng = random.Random(7)
    with open(path, "w", encoding="ascii") as out:
        if kind == "grid":
            out.write("x,y,z\n")
            for _ in range(count):
                out.write(f"{rng.uniform(150000, 250000):.4f},{rng.uniform(400000, 600000):.4f},{rng.uniform(0, 500):.2f}\n")
        else:
            out.write("lon,lat,z\n")
            for _ in range(count):
                out.write(f"{rng.uniform(125, 130):.9f},{rng.uniform(34, 38):.9f},{rng.uniform(0, 500):.2f}\n")
        return out.tell()


def build_in_process(build, directory):
    compiler = os.environ.get("CXX", "g++")
    binary = directory / "web_in_process"
    includes = [f"-I{TOP}/src/{layer}/include" for layer in LAYERS] + [f"-I{build}/include"]
    libraries = [str(build / "src" / layer / f"libkcoord_{layer}.a") for layer in LAYERS]
    subprocess.run([compiler, "-O2", "-std=c++20", "-ffp-contract=off", *includes, "-o", str(binary),
                    str(TOP / "bench" / "web_in_process.cpp"), *libraries, "-ldl", "-pthread"], check=True)
    return binary


def gzipped(path):
    return len(gzip.compress(path.read_bytes(), 9))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--page", default=str(TOP / "build-web" / "web"))
    parser.add_argument("--build", default=str(TOP / "build"))
    parser.add_argument("--passes", type=int, default=3)
    parser.add_argument("--large-megabytes", type=int, default=100)
    args = parser.parse_args()
    page = pathlib.Path(args.page)
    build = pathlib.Path(args.build)
    if not (page / "kcoord.wasm").exists():
        sys.exit(f"no page in {page}: tools/dev.sh web build")

    module_bytes = sum(gzipped(page / name) for name in MODULE_FILES)
    page_bytes = sum(gzipped(page / name) for name in PAGE_FILES)
    print(f"size, gzipped -9: module (kcoord.wasm + kcoord.js) {module_bytes / 1024:.1f} KB "
          f"(goal: at most 200 KB); the page's own files {page_bytes / 1024:.1f} KB")

    work = pathlib.Path(tempfile.mkdtemp(prefix="kcoord-web-bench-"))
    served = work / "served"
    served.mkdir()
    for item in page.iterdir():
        (served / item.name).symlink_to(item.resolve())
    try:
        in_process = build_in_process(build, work)
        for _, _, _, kind in JOBS:
            rows_file(served / f"{kind}.csv", kind, args.rows)
        server = headless_chromium.serve(served)
        address = f"http://127.0.0.1:{server.server_address[1]}/"
        downloads = work / "downloads"
        downloads.mkdir()
        driver = headless_chromium.start(downloads)
        driver.set_script_timeout(600)
        try:
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            ready = []
            for _ in range(5):
                driver.get(address)
                WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.calculatorReady === 'true'"))
                ready.append(driver.execute_script("return performance.getEntriesByName('kcoord-ready')[0].startTime"))
            print(f"navigation to a usable calculator on 127.0.0.1, uncached: median {statistics.median(ready):.0f} ms "
                  f"of 5 (fastest {min(ready):.0f} ms)")

            print(f"\nrows per second, {args.rows} rows, fastest of {args.passes} passes:")
            print(f"{'job':20} {'native in-process':>18} {'node':>12} {'Chromium':>12} {'Chromium/native':>16}")
            for name, source, target, kind in JOBS:
                rows = served / f"{kind}.csv"
                native = subprocess.run([str(in_process), source, target, str(rows), str(args.passes)],
                                        check=True, capture_output=True, text=True).stdout.split()
                node = subprocess.run(["node", "-e", NODE_RUN, str(page / "kcoord-face.js"), str(rows), source, target,
                                       str(args.passes)], check=True, capture_output=True, text=True).stdout.split()
                browser = driver.execute_async_script(BROWSER_RUN, f"{kind}.csv", source, target, args.passes)
                if not int(native[1]) == int(node[1]) == int(browser[1]):
                    sys.exit(f"{name}: the output sizes differ: native {native[1]}, node {node[1]}, Chromium {browser[1]}")
                speeds = [args.rows / float(seconds) for seconds in (native[0], node[0], browser[0])]
                print(f"{name:20} {speeds[0] / 1e6:>16.2f} M {speeds[1] / 1e6:>10.2f} M {speeds[2] / 1e6:>10.2f} M "
                      f"{speeds[2] / speeds[0]:>15.2f}x")

            # A grid row is about 31 bytes.
            large = work / "large.csv"
            large_rows = args.large_megabytes * 1_000_000 // 31
            rows_file(large, "grid", large_rows)
            driver.get(address)
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.filesReady === 'true'"))
            driver.find_element(By.ID, "fileInput").send_keys(str(large))
            driver.execute_script("""window.longestPause = 0; let last = performance.now();
                window.pauseTimer = setInterval(() => { const now = performance.now();
                  window.longestPause = Math.max(window.longestPause, now - last); last = now; }, 10);""")
            start = time.monotonic()
            driver.find_element(By.ID, "convertFile").click()
            WebDriverWait(driver, 900).until(lambda d: d.find_element(By.ID, "convertFile").is_enabled())
            if not driver.find_element(By.ID, "progressText").text.startswith("완료"):
                sys.exit("the large file did not convert: " + driver.find_element(By.ID, "fileMessages").text)
            seconds = time.monotonic() - start
            pause = driver.execute_script("clearInterval(window.pauseTimer); return window.longestPause")
            # The output is kept as blobs, outside the page's JavaScript heap.
            driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            heap = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]
            size = large.stat().st_size
            output = int(driver.find_element(By.ID, "download").get_attribute("data-bytes"))
            print(f"\na {size / 1e6:.0f} MB file ({large_rows} rows) through the file panel: {seconds:.1f} s, "
                  f"{large_rows / seconds / 1e6:.2f} M rows/s, output {output / 1e6:.0f} MB; the page's longest pause "
                  f"{pause:.0f} ms; the page's JavaScript heap after it {heap / 1e6:.0f} MB")
        finally:
            driver.quit()
            server.shutdown()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
