#!/usr/bin/python3
"""The page in a real browser: served on 127.0.0.1 by this test and driven
in headless Chromium through chromium-driver, against the native kcoord of
the same tree.

  browser_test.py --page build-web/web --kcoord build/src/cli/kcoord --out DIR

Exits 77 (skipped, with a note) where Chromium, its driver or Selenium is
missing. Leaves a screenshot of the page with a converted point in
DIR/page.png.
"""
import argparse
import json
import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77

try:
    import headless_chromium
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    headless_chromium = None

# The window's Tab order (src/ui/form_layout.cpp), as the page must follow
# it; disabled boxes are passed over.
FOCUS_ORDER = [
    "txtco_0", "txtco_1", "txtco_2", "txtdms_0", "txtdms_1", "txtdms_2", "txtdms_3", "txtdms_4", "txtdms_5",
    "cmdExit", "txtLLTM_0", "txtLLTM_1", "cboEllips_0", "cboSystem_0", "cmdTrans", "txtco_4", "txtco_3",
    "cboSystem_1", "cboEllips_1", "txtLLTM_2", "txtLLTM_3", "txtdms_6", "txtdms_7", "txtdms_8", "txtdms_9",
    "txtdms_10", "txtdms_11", "txtco_5",
]
ELEMENT_IDS = ([f"txtdms_{i}" for i in range(12)] + [f"txtco_{i}" for i in range(6)] + [f"txtLLTM_{i}" for i in range(4)]
               + ["cboEllips_0", "cboEllips_1", "cboSystem_0", "cboSystem_1", "cmdTrans", "cmdExit"])
ELLIPSOIDS = ["Bessel1841", "WGS84"]
SYSTEMS = ["경위도", "TM - 서부원점", "TM - 중부원점", "TM - 동부원점", "KATEC 좌표계", "UTM - Zone52", "UTM - Zone51"]
SYSTEM_NAMES = ["geo", "tm-west", "tm-central", "tm-east", "katec", "utm52", "utm51"]
ELLIPSOID_NAMES = ["bessel", "wgs84"]
# The output boxes by the command's column names.
OUTPUT_BOXES = {"x": "txtco_3", "y": "txtco_4", "z": "txtco_5", "lon": "txtLLTM_2", "lat": "txtLLTM_3",
                "lon_d": "txtdms_6", "lon_m": "txtdms_7", "lon_s": "txtdms_8",
                "lat_d": "txtdms_9", "lat_m": "txtdms_10", "lat_s": "txtdms_11"}

# Typed points: input and output selections (ellipsoid, system indices) and
# the boxes typed.
TYPED_POINTS = [
    ((0, 2), (1, 0), {"txtco_0": "198056.4417", "txtco_1": "451935.2860", "txtco_2": "38.21"}),
    ((0, 0), (1, 5), {"txtdms_0": "127", "txtdms_1": "0", "txtdms_2": "10.405", "txtdms_3": "38", "txtco_2": "12"}),
    ((1, 5), (0, 4), {"txtco_0": "321499.9577", "txtco_1": "4159993.5381"}),
    ((0, 3), (0, 1), {"txtco_0": "200000", "txtco_1": "500000", "txtco_2": "-5.5"}),
]


class Tally:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, same, detail=""):
        if same:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAILED {name}{': ' + str(detail) if detail else ''}", flush=True)


def kcoord(args, input_bytes=b"", folder=None):
    run = subprocess.run([ARGS.kcoord, *args], input=input_bytes, capture_output=True, check=False, cwd=folder)
    return run.stdout, run.returncode, run.stderr.decode("utf-8")


def csv_columns(text):
    header, row = text.strip().split("\n")
    return dict(zip(header.split(","), row.split(",")))


def open_page(driver, address):
    driver.get(address)
    WebDriverWait(driver, 20).until(lambda d: d.execute_script("return document.body.dataset.calculatorReady === 'true' && document.body.dataset.filesReady === 'true'"))


def select(driver, element_id, index):
    Select(driver.find_element(By.ID, element_id)).select_by_index(index)


def value(driver, element_id):
    return driver.find_element(By.ID, element_id).get_attribute("value")


def active_id(driver):
    return driver.execute_script("return document.activeElement.id")


def dialog_text(driver):
    return driver.execute_script("const box = document.getElementById('errorBox'); return box.open ? document.getElementById('errorBoxText').textContent : null")


def test_the_window(driver, tally):
    for element_id in ELEMENT_IDS:
        tally.check(f"element {element_id}", len(driver.find_elements(By.ID, element_id)) == 1)
    for side in (0, 1):
        ellipsoids = Select(driver.find_element(By.ID, f"cboEllips_{side}"))
        systems = Select(driver.find_element(By.ID, f"cboSystem_{side}"))
        tally.check(f"cboEllips_{side} entries", [o.text for o in ellipsoids.options] == ELLIPSOIDS)
        tally.check(f"cboSystem_{side} entries", [o.text for o in systems.options] == SYSTEMS)
        tally.check(f"cboEllips_{side} at start", ellipsoids.first_selected_option.text == "Bessel1841")
        tally.check(f"cboSystem_{side} at start", systems.first_selected_option.text == "TM - 중부원점")
    tally.check("title", driver.title == "좌표계 변환 프로그램 Ver 1.0 - kcoord", driver.title)
    tally.check("the focus at start", active_id(driver) == "txtco_0", active_id(driver))
    for element_id, caption in [("cmdTrans", "변환(T) >>"), ("cmdExit", "종료(X)")]:
        text = driver.find_element(By.ID, element_id).text
        tally.check(f"{element_id} caption", text == caption, text)


def test_the_enabling_rule(driver, tally):
    grid = {f"txtco_{i}": True for i in (0, 1)} | {f"txtdms_{i}": False for i in range(6)}
    for system, expected_focus, enabled in [(0, "txtdms_0", {k: not v for k, v in grid.items()}), (5, "txtco_0", grid)]:
        select(driver, "cboSystem_0", system)
        for element_id, expected in enabled.items():
            is_enabled = driver.find_element(By.ID, element_id).is_enabled()
            tally.check(f"input system {system}: {element_id} enabled", is_enabled == expected)
        tally.check(f"input system {system}: the focus", active_id(driver) == expected_focus, active_id(driver))
        for echo in ("txtLLTM_0", "txtLLTM_1"):
            tally.check(f"input system {system}: {echo} disabled", not driver.find_element(By.ID, echo).is_enabled())
    # The output list runs the rule too, which looks at the input list.
    select(driver, "cboSystem_1", 0)
    tally.check("the output list: the focus", active_id(driver) == "txtco_0", active_id(driver))


def test_typed_points(driver, tally, screenshot):
    for number, (input_system, output_system, typed) in enumerate(TYPED_POINTS):
        driver.find_element(By.ID, "cmdExit").click()
        select(driver, "cboEllips_0", input_system[0])
        select(driver, "cboSystem_0", input_system[1])
        select(driver, "cboEllips_1", output_system[0])
        select(driver, "cboSystem_1", output_system[1])
        for element_id, text in typed.items():
            driver.find_element(By.ID, element_id).send_keys(text)
        driver.find_element(By.ID, "cmdTrans").click()
        source = f"{ELLIPSOID_NAMES[input_system[0]]}:{SYSTEM_NAMES[input_system[1]]}"
        target = f"{ELLIPSOID_NAMES[output_system[0]]}:{SYSTEM_NAMES[output_system[1]]}"
        if input_system[1] == 0:
            dms = [typed.get(f"txtdms_{i}", "0") for i in range(6)]
            values = dms + [typed.get("txtco_2", "0")]
        else:
            values = [typed["txtco_0"], typed["txtco_1"], typed.get("txtco_2", "0")]
        output, status, _ = kcoord(["--from", source, "--to", target, "--csv", "--", *values])
        columns = csv_columns(output.decode("utf-8"))
        name = f"{source} -> {target}"
        if number == 0:
            driver.save_screenshot(str(screenshot))
        tally.check(f"{name}: the command converts", status == 0, status)
        for column, element_id in OUTPUT_BOXES.items():
            tally.check(f"{name}: {element_id}", value(driver, element_id) == columns[column],
                        f"{value(driver, element_id)!r} against {columns[column]!r}")
        seconds = driver.find_element(By.ID, "txtdms_8")
        too_narrow = driver.execute_script("return arguments[0].scrollWidth > arguments[0].clientWidth", seconds)
        tally.check(f"{name}: a box too narrow for its number has it as its tooltip",
                    seconds.get_attribute("title") == (columns["lon_s"] if too_narrow else ""))
        tally.check(f"{name}: a box its number fits has no tooltip", driver.find_element(By.ID, "txtco_5").get_attribute("title") == "")
        for i in range(6 if input_system[1] == 0 else 0):
            tally.check(f"{name}: an empty input box becomes 0", value(driver, f"txtdms_{i}") == typed.get(f"txtdms_{i}", "0"))


def test_a_box_that_is_no_number(driver, tally):
    driver.find_element(By.ID, "cmdExit").click()
    driver.find_element(By.ID, "txtco_0").send_keys("200000")
    driver.find_element(By.ID, "txtco_1").send_keys("500000")
    driver.find_element(By.ID, "txtco_2").send_keys("12x")
    driver.find_element(By.ID, "cmdTrans").click()
    WebDriverWait(driver, 5).until(lambda d: dialog_text(d) is not None)
    tally.check("the error message", dialog_text(driver) == 'Z-값(m): "12x" is not a number.', dialog_text(driver))
    tally.check("the error box's OK has the focus", active_id(driver) == "errorBoxOk", active_id(driver))
    driver.switch_to.active_element.send_keys(Keys.ENTER)
    WebDriverWait(driver, 5).until(lambda d: dialog_text(d) is None)
    tally.check("the box at fault has the focus", active_id(driver) == "txtco_2", active_id(driver))
    tally.check("nothing else written", all(value(driver, box) == "" for box in OUTPUT_BOXES.values()))


def test_keys(driver, tally):
    driver.find_element(By.ID, "cmdExit").click()
    driver.find_element(By.ID, "txtco_0").send_keys("200000")
    # Enter and Esc press nothing.
    driver.switch_to.active_element.send_keys(Keys.ENTER, Keys.ESCAPE)
    tally.check("Enter and Esc: nothing converted", value(driver, "txtco_5") == "" and dialog_text(driver) is None)
    driver.find_element(By.ID, "txtco_1").send_keys("500000")
    driver.switch_to.active_element.send_keys(Keys.ALT, "t")
    tally.check("Alt+T converts", value(driver, "txtco_5") == "0.0000", value(driver, "txtco_5"))
    select(driver, "cboEllips_1", 1)
    driver.switch_to.active_element.send_keys(Keys.ALT, "x")
    tally.check("Alt+X: the boxes empty", all(value(driver, box) == "" for box in ["txtco_0", "txtco_1", "txtco_5"]))
    tally.check("Alt+X: the lists at start", value(driver, "cboEllips_1") == "0")
    tally.check("Alt+X: the focus at start", active_id(driver) == "txtco_0", active_id(driver))
    # Tab from the first box through every enabled control, and round.
    expected = [i for i in FOCUS_ORDER if not (i.startswith("txtdms_") and int(i[7:]) < 6) and i not in ("txtLLTM_0", "txtLLTM_1")]
    seen = [active_id(driver)]
    for _ in range(len(expected) - 1):
        driver.switch_to.active_element.send_keys(Keys.TAB)
        seen.append(active_id(driver))
    tally.check("the Tab order", seen == expected, seen)


def table_file(folder, rows, name, encoding="utf-8", line_end="\n", bom=False):
    rng = random.Random(21)
    lines = ["point,이름,x,y,z"]
    for i in range(rows):
        x = f"{rng.uniform(150000, 250000):.4f}" if i % 97 else "19942O.19"
        y = f"{rng.uniform(400000, 600000):.4f}" if i % 89 else ""
        lines.append(f"P{i},측점 {i},{x},{y},{rng.uniform(0, 500):.2f}" if i % 5 else f"P{i},,{x},{y},")
    text = ("\ufeff" if bom else "") + line_end.join(lines) + line_end
    path = folder / name
    path.write_bytes(text.encode(encoding))
    return path


def wait_for_result(driver, timeout=120):
    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return !document.getElementById('download').hidden || document.getElementById('convertFile').disabled === false && document.getElementById('progressText').textContent !== '변환 중…'"))


def set_file_systems(driver, source, target):
    for side, (ellipsoid, system) in enumerate((source, target)):
        select(driver, f"fileEllips_{side}", ellipsoid)
        select(driver, f"fileSystem_{side}", system)


def downloaded(downloads, name, timeout=30):
    path = downloads / name
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if path.exists() and not (downloads / (name + ".crdownload")).exists():
            return path.read_bytes()
        time.sleep(0.1)
    return None


def test_files(driver, tally, folder, downloads):
    cases = [
        ("points.csv", {}, [], ((0, 2), (1, 5)), {}),
        ("windows.csv", {"encoding": "cp949", "line_end": "\r\n", "bom": False}, ["--encoding", "cp949"], ((0, 2), (0, 0)), {"encoding": "cp949"}),
        # Left to the file, as the command leaves it: CP949 told by the header.
        ("excel.csv", {"encoding": "cp949", "line_end": "\r\n", "bom": False}, [], ((0, 2), (1, 5)), {}),
        # Excel's Unicode text: UTF-16LE told by its byte order mark.
        ("unicode.csv", {"encoding": "utf-16-le", "line_end": "\r\n", "bom": True}, [], ((0, 2), (1, 0)), {}),
        ("bom.csv", {"line_end": "\r\n", "bom": True}, ["--empty-as-zero", "--keep-input"], ((1, 2), (0, 4)), {"emptyAsZero": True, "keepInput": True}),
    ]
    for name, file_options, args, (source, target), page_options in cases:
        path = table_file(folder, 3000, name, **file_options)
        driver.find_element(By.ID, "fileInput").send_keys(str(path))
        set_file_systems(driver, source, target)
        Select(driver.find_element(By.ID, "encoding")).select_by_value(page_options.get("encoding", ""))
        for option in ("emptyAsZero", "keepInput"):
            checkbox = driver.find_element(By.ID, option)
            if checkbox.is_selected() != bool(page_options.get(option)):
                checkbox.click()
        driver.find_element(By.ID, "convertFile").click()
        wait_for_result(driver)
        source_name = f"{ELLIPSOID_NAMES[source[0]]}:{SYSTEM_NAMES[source[1]]}"
        target_name = f"{ELLIPSOID_NAMES[target[0]]}:{SYSTEM_NAMES[target[1]]}"
        # Run in the file's folder, so that its messages name the file as the page does.
        out = folder / (name + ".native")
        _, status, messages = kcoord(["--from", source_name, "--to", target_name, *args, name, "-o", out.name], folder=folder)
        link = driver.find_element(By.ID, "download")
        download_name = link.get_attribute("download")
        link.click()
        page_bytes = downloaded(downloads, download_name)
        tally.check(f"{name}: downloaded", page_bytes is not None, download_name)
        tally.check(f"{name}: the command's bytes", page_bytes == out.read_bytes(),
                    f"{len(page_bytes or b'')} bytes against {out.stat().st_size}")
        shown = driver.find_element(By.ID, "fileMessages").text
        tally.check(f"{name}: the command's messages", shown == messages.strip(), f"{shown!r} against {messages!r}")
        tally.check(f"{name}: the exit status", driver.find_element(By.ID, "fileMessages").get_attribute("data-exit-status") == str(status))

    # Rows pasted from Excel: tab-separated.
    driver.execute_script("document.getElementById('fileInput').value = ''; document.getElementById('fileInput').dispatchEvent(new Event('change'))")
    pasted = "x\ty\tz\n198056.4417\t451935.2860\t38.21\n199420.1903\t436040.7730\t\n"
    box = driver.find_element(By.ID, "pasteBox")
    driver.execute_script("""const box = arguments[0]; const data = new DataTransfer(); data.setData('text/plain', arguments[1]);
        box.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));
        box.value = arguments[1]; box.dispatchEvent(new Event('input', {bubbles: true}));""", box, pasted)
    tally.check("a paste chooses the tab", value(driver, "delimiter") == "tab", value(driver, "delimiter"))
    set_file_systems(driver, (0, 2), (1, 0))
    # Pasted rows are UTF-8 whatever the encoding chosen for files.
    Select(driver.find_element(By.ID, "encoding")).select_by_value("cp949")
    for option in ("emptyAsZero", "keepInput"):
        if driver.find_element(By.ID, option).is_selected():
            driver.find_element(By.ID, option).click()
    driver.find_element(By.ID, "convertFile").click()
    wait_for_result(driver)
    link = driver.find_element(By.ID, "download")
    link.click()
    page_bytes = downloaded(downloads, link.get_attribute("download"))
    native, _, _ = kcoord(["--from", "bessel:tm-central", "--to", "wgs84:geo", "--delimiter", "tab"], pasted.encode())
    tally.check("pasted rows: the command's bytes", page_bytes == native, f"{page_bytes!r} against {native!r}")
    Select(driver.find_element(By.ID, "encoding")).select_by_value("")


def test_cancel(driver, tally, folder):
    driver.execute_script("const box = document.getElementById('pasteBox'); box.value = ''; box.dispatchEvent(new Event('input'))")
    path = table_file(folder, 1_500_000, "large.csv")
    driver.find_element(By.ID, "fileInput").send_keys(str(path))
    select(driver, "delimiter", 0)
    driver.find_element(By.ID, "convertFile").click()
    WebDriverWait(driver, 30).until(lambda d: float(d.find_element(By.ID, "fileProgress").get_attribute("value")) > 0)
    ticks = driver.execute_script("return new Promise((done) => { let n = 0; const t = setInterval(() => ++n, 10); setTimeout(() => { clearInterval(t); done(n); }, 300); })")
    tally.check("the page answers while a file converts", ticks >= 10, ticks)
    driver.find_element(By.ID, "cancelFile").click()
    tally.check("cancelled", driver.find_element(By.ID, "progressText").text == "취소했습니다", driver.find_element(By.ID, "progressText").text)
    tally.check("cancelled: nothing to download", not driver.find_element(By.ID, "download").is_displayed())
    tally.check("cancelled: the next may start", driver.find_element(By.ID, "convertFile").is_enabled())


def test_nothing_but_its_own(driver, tally, address):
    urls = set()
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        # The browser's own pages (chrome://) are none of the page's.
        if message.get("method") == "Network.requestWillBeSent" and message["params"].get("documentURL", "").startswith(address):
            urls.add(message["params"]["request"]["url"])
    foreign = sorted(u for u in urls if not (u.startswith(address) or u.startswith("blob:") or u.startswith("data:")))
    tally.check("the page's own files requested", any(u.endswith("/kcoord.wasm") for u in urls), sorted(urls))
    tally.check("nothing requested from another origin", not foreign, foreign)
    errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    tally.check("no errors in the console", not errors, errors)


def main():
    if headless_chromium is None or not all(map(os.path.exists, (headless_chromium.CHROMIUM, headless_chromium.CHROMEDRIVER))):
        print("skipped: the browser tests need chromium, chromium-driver and python3-selenium (tools/setup.sh "
              "tools/debian-packages-web.txt installs them)")
        return SKIPPED
    out = pathlib.Path(ARGS.out)
    out.mkdir(parents=True, exist_ok=True)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="kcoord-browser-"))
    downloads = folder / "downloads"
    downloads.mkdir()
    server = headless_chromium.serve(pathlib.Path(ARGS.page))
    address = f"http://127.0.0.1:{server.server_address[1]}/"
    driver = headless_chromium.start(downloads, "--lang=ko-KR", logs=True)
    tally = Tally()
    try:
        open_page(driver, address)
        test_the_window(driver, tally)
        test_the_enabling_rule(driver, tally)
        test_typed_points(driver, tally, out / "page.png")
        test_a_box_that_is_no_number(driver, tally)
        test_keys(driver, tally)
        test_files(driver, tally, folder, downloads)
        test_cancel(driver, tally, folder)
        test_nothing_but_its_own(driver, tally, address)
    except TimeoutException as error:
        tally.check("the page answered in time", False, error)
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)
    print(f"{tally.passed} passed, {tally.failed} failed")
    return 0 if tally.failed == 0 else 1


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--kcoord", required=True)
    parser.add_argument("--out", required=True)
    ARGS = parser.parse_args()
    sys.exit(main())
