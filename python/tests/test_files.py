"""convert_csv writes what the command writes and tells what it prints."""
import os
import pathlib
import re
import signal
import threading

import pytest

from oracles import kcoord, run_kcoord


def grid_rows(count, separator=",", decimal="."):
    """Rows of a grid file: converted ones, a cell that is no number, an empty
    one, points far outside and one the engine speaks of."""
    rows = []
    for i in range(count):
        x, y = f"{150000 + (i * 37) % 100000}.4417", f"{300000 + (i * 53) % 250000}.286"
        x = {7: "19942O.19", 11: "", 13: "900000"}.get(i % 17, x)
        y = "-12036942424457.387" if i == 5 else y
        z = "" if i % 3 == 0 else f"{i % 500}.25"
        rows.append(separator.join([f"P{i}"] + [number.replace(".", decimal) for number in (x, y, z)]))
    return rows


def grid_file(separator=",", decimal=".", names=("id", "x", "y", "z"), count=40, line_end="\n"):
    return (separator.join(names) + line_end + line_end.join(grid_rows(count, separator, decimal)) + line_end).encode()


CASES = {
    "plain": ("bessel:tm-central", "wgs84:utm52", grid_file(), {}, []),
    "semicolons and decimal commas": (
        "bessel:tm-central", "wgs84:geo", grid_file(";", ","), {"delimiter": ";", "decimal_comma": True},
        ["--delimiter", ";", "--decimal-comma"]),
    "tabs": ("bessel:tm-central", "bessel:katec", grid_file("\t"), {"delimiter": "tab"}, ["--delimiter", "tab"]),
    "cp949": (
        "bessel:tm-central", "wgs84:utm52",
        "지점,x,y\n서울시청,198056.4417,451935.2860\n과천,199420.1903,436040.7730\n".encode("cp949"),
        {"encoding": "cp949"}, ["--encoding", "cp949"]),
    "cp949 told by its header": (
        "bessel:tm-central", "wgs84:utm52", "지점,x,y\n서울시청,198056.4417,451935.2860\n".encode("cp949"), {}, []),
    "utf-16 told by its byte order mark": (
        "bessel:tm-central", "wgs84:utm52", "\ufeff지점\tx\ty\r\n서울시청\t198056.4417\t451935.2860\r\n".encode("utf-16-le"),
        {"delimiter": "tab"}, ["--delimiter", "tab"]),
    "keep input": ("bessel:tm-central", "wgs84:utm52", grid_file(), {"keep_input": True}, ["--keep-input"]),
    "empty as zero": ("bessel:tm-central", "wgs84:utm52", grid_file(), {"empty_as_zero": True}, ["--empty-as-zero"]),
    "columns named": (
        "bessel:tm-central", "wgs84:utm52", grid_file(names=("id", "Y", "X", "H")),
        {"columns": {"x": "Y", "y": "X", "z": "H"}}, ["--x", "Y", "--y", "X", "--z", "H"]),
    "byte order mark, CRLF and four jobs": (
        "bessel:tm-central", "wgs84:utm52", b"\xef\xbb\xbf" + grid_file(count=3000, line_end="\r\n"), {"jobs": 4},
        ["--jobs", "4"]),
    "angle texts": (
        "bessel:geo", "wgs84:utm52",
        "name,lon,lat\nA,127°00'10.405\"E,38N\nB,127 00 10.405,38:00:00\nC,,38\nD,-0.246,-33.5\n".encode(), {}, []),
    "EPSG": ("epsg:5174", "epsg:5186", grid_file(), {}, []),
    "notes": ("wgs84:tm-central", "wgs84:utm52", grid_file(), {}, []),
}


def output_lines(data):
    """The lines of an output file; a UTF-16 one's by its characters, whose bytes 0x0A need not end lines."""
    if data.startswith((b"\xff\xfe", b"\xfe\xff")):
        return data.decode("utf-16").splitlines()
    return data.splitlines()


def printed(stderr, prefix):
    return [line[len(prefix):] for line in stderr.decode().splitlines() if line.startswith(prefix)]


@pytest.mark.parametrize("case", CASES, ids=str)
def test_the_file_and_the_summary_are_the_commands(case, tmp_path):
    source, target, content, options, arguments = CASES[case]
    (tmp_path / "points.csv").write_bytes(content)
    command = run_kcoord("--from", source, "--to", target, *arguments, str(tmp_path / "points.csv"), "-o",
                         str(tmp_path / "command.csv"))
    summary = kcoord.convert_csv(tmp_path / "points.csv", str(tmp_path / "package.csv"), source, target, **options)
    assert (tmp_path / "package.csv").read_bytes() == (tmp_path / "command.csv").read_bytes()
    lines = printed(command.stderr, "kcoord: ")
    failed = [match for match in map(re.compile(r"(\d+) of \d+ rows failed \(lines? [\d, .]+\); see their error column").fullmatch, lines)
              if match]
    assert summary.rows == len(output_lines((tmp_path / "command.csv").read_bytes())) - 1
    assert summary.failed_rows == (int(failed[0][1]) if failed else 0)
    assert summary.warnings == printed(command.stderr, "kcoord: warning: ")
    assert summary.messages == [line for line in lines if line.startswith("line ")]
    assert summary.notes == printed(command.stderr, "kcoord: note: ")


def test_the_summary_counts_the_rows_and_names_what_the_command_warns_of(tmp_path):
    (tmp_path / "points.csv").write_bytes(grid_file(count=20))
    summary = kcoord.convert_csv(tmp_path / "points.csv", tmp_path / "out.csv", "bessel:tm-central", "wgs84:utm52")
    assert (summary.rows, summary.failed_rows) == (20, 3)
    assert summary.messages == ["line 7: Latitude failed to converge"]
    assert summary.warnings == ["1 of 20 rows lie far outside South Korea and its seas (122°E to 133°E, 31°N to "
                                "40°N), converted all the same: line 15"]
    assert summary.notes == printed(run_kcoord("--from", "bessel:tm-central", "--to", "wgs84:utm52", "--explain").stderr,
                                    "kcoord: note: ")


def command_error(*arguments):
    stderr = run_kcoord("-q", "--from", "bessel:tm-central", "--to", "wgs84:utm52", *arguments).stderr.decode()
    return stderr.strip().removeprefix("kcoord: ")


@pytest.mark.parametrize(
    "content, output, error",
    [
        (None, "out.csv", kcoord.InputError),
        (b"", "out.csv", kcoord.InputError),
        (b"id,east,north\nA,1,2\n", "out.csv", kcoord.InputError),
        (b"id;x;y\nA;1;2\n", "out.csv", kcoord.InputError),
        (b"id,x,y\nA,1,2\n", "missing/out.csv", kcoord.OutputError),
        (b"id,x,y\nA,1,2\n", ".", kcoord.OutputError),
    ],
    ids=["no input", "an empty input", "no coordinate columns", "another delimiter", "no folder", "a folder"],
)
def test_a_file_that_cannot_be_used_raises_with_the_commands_message_and_leaves_nothing(content, output, error,
                                                                                          tmp_path):
    source = tmp_path / "points.csv"
    if content is not None:
        source.write_bytes(content)
    target = tmp_path / output
    before = sorted(os.listdir(tmp_path))
    with pytest.raises(error) as raised:
        kcoord.convert_csv(source, target, "bessel:tm-central", "wgs84:utm52")
    assert isinstance(raised.value, OSError)
    assert str(raised.value) == command_error(str(source), "-o", str(target))
    assert sorted(os.listdir(tmp_path)) == before


@pytest.mark.parametrize(
    "options, error, message",
    [
        ({"delimiter": "|"}, ValueError, r'^delimiter takes ",", ";" or "tab", not "\|"$'),
        ({"encoding": "latin-1"}, ValueError, r'^encoding takes "utf-8", "utf-16", "cp949" or "euc-kr", not "latin-1"$'),
        ({"decimal_comma": True}, ValueError, r"^decimal_comma needs the delimiter"),
        ({"columns": {"east": "E"}}, ValueError, r'^columns: "east" is no coordinate column'),
        ({"columns": {"lon": "L"}}, ValueError, r'^columns: "lon" is a column of a geographic input, and the source'),
        ({"columns": {"x": 1}}, TypeError, r"^columns maps column names to header names, both texts"),
        ({"jobs": 0}, ValueError, r"^jobs takes 1 to 1024 threads, not 0$"),
        ({"source": "wgs84"}, ValueError, r'^unknown system "wgs84": did you mean wgs84:geo\? \(ELLIPSOID:SYSTEM or epsg:CODE'),
        ({"target": 4326}, TypeError, r"^target is a text, not 4326$"),
    ],
    ids=["delimiter", "encoding", "decimal comma", "no column", "a geographic column", "a header name that is no text",
         "jobs", "a system", "a system that is no text"],
)
def test_bad_options_are_refused_before_anything_is_written(options, error, message, tmp_path):
    (tmp_path / "points.csv").write_bytes(grid_file(count=3))
    systems = {"source": options.pop("source", "bessel:tm-central"), "target": options.pop("target", "wgs84:utm52")}
    with pytest.raises(error, match=message):
        kcoord.convert_csv(tmp_path / "points.csv", tmp_path / "out.csv", systems["source"], systems["target"],
                           **options)
    assert not (tmp_path / "out.csv").exists()


def test_two_forms_of_geographic_columns_are_refused(tmp_path):
    (tmp_path / "points.csv").write_bytes(b"lon,lat\n127,38\n")
    with pytest.raises(ValueError, match=r"^columns names lon and lat and lon_d \.\.\. lat_s"):
        kcoord.convert_csv(tmp_path / "points.csv", tmp_path / "out.csv", "bessel:geo", "wgs84:geo",
                           columns={"lon": "L", "lat_d": "D"})


def test_an_interrupt_ends_the_run_and_leaves_no_output(tmp_path):
    (tmp_path / "points.csv").write_bytes(grid_file(count=400_000))
    target = pathlib.Path(tmp_path / "out.csv")
    timer = threading.Timer(0.1, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        kcoord.convert_csv(tmp_path / "points.csv", target, "bessel:tm-central", "wgs84:utm52", jobs=1)
    timer.join()
    assert sorted(os.listdir(tmp_path)) == ["points.csv"]
