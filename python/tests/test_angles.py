"""to_dms and parse_dms split and read angles as the command line does."""
import csv
import io
import math

import pytest

from oracles import kcoord, run_kcoord

# Longitudes of a geographic point (with latitude 37.5): ordinary, a hair
# below a whole degree and a whole minute (the seconds' carry), tiny and
# negative ones, and one far round the earth.
LONGITUDES = [
    127.0028902778,
    126.99999999999997,
    127.01666666666665,
    -0.246,
    -126.99736111111112,
    -1e-20,
    1e-7,
    0.0,
    359.99999999999994,
]


def command_point(lon, lat=37.5):
    """The command's single point from wgs84:geo to itself: its CSV row and the lon line's DMS text."""
    arguments = ["--from", "wgs84:geo", "--to", "wgs84:geo", "-q", "--", repr(lon), repr(lat)]
    row = next(csv.DictReader(io.StringIO(run_kcoord("--csv", *arguments).stdout.decode())))
    lines = run_kcoord(*arguments).stdout.decode().splitlines()
    lon_line = next(line for line in lines if line.startswith("lon "))
    return row, lon_line.split("  ", 2)[2]


@pytest.mark.parametrize("lon", LONGITUDES, ids=repr)
def test_to_dms_gives_the_columns_and_the_line_of_the_command(lon):
    row, line = command_point(lon)
    converted = kcoord.Transformer("wgs84:geo", "wgs84:geo").transform(lon, 37.5)[0]
    dms = kcoord.to_dms(converted)
    assert (dms.degrees_text, dms.minutes_text, dms.seconds_text) == (row["lon_d"], row["lon_m"], row["lon_s"])
    assert dms.text == line
    assert (dms.degrees, dms.minutes) == (int(row["lon_d"]), int(row["lon_m"]))
    assert 0 <= dms.minutes < 60 and f"{dms.seconds:.5f}".lstrip("-") == dms.seconds_text


def test_to_dms_refuses_what_has_no_degrees():
    for value in (math.inf, math.nan):
        with pytest.raises(ValueError, match="degrees: not a finite number"):
            kcoord.to_dms(value)
    with pytest.raises(TypeError, match="degrees is a number, not '127'"):
        kcoord.to_dms("127")


@pytest.mark.parametrize(
    "text, axis, expected",
    [
        ("127°00'10.405\"E", None, (127 + 0 / 60) + 10.405 / 3600),
        ("127d00'10.405\"", "lon", (127 + 0 / 60) + 10.405 / 3600),
        ("127:00:10.405", None, (127 + 0 / 60) + 10.405 / 3600),
        ("127 00 10.405", None, (127 + 0 / 60) + 10.405 / 3600),
        ("-126 59 50.5", None, (-126 + -59 / 60) + -50.5 / 3600),
        ("126°59'50.5\"W", "lon", (-126 + -59 / 60) + -50.5 / 3600),
        ("38N", "lat", 38.0),
        ("33°30'S", None, (-33 + -30 / 60) + 0 / 3600),
        ("127.5", None, 127.5),
        (" -33.5 ", "lat", -33.5),
    ],
    ids=["marks", "d", "colons", "blanks", "minus", "west", "north", "south", "plain", "plain with blanks"],
)
def test_parse_dms_sums_the_boxes_as_the_conversion_does(text, axis, expected):
    assert kcoord.parse_dms(text, axis).hex() == expected.hex()


@pytest.mark.parametrize("text", ["127°00'10.405\"E", "-126 59 50.5", "38:30", "127.25"], ids=str)
def test_an_angle_text_converts_as_the_command_converts_its_cell(text):
    command = run_kcoord("--from", "wgs84:geo", "--to", "bessel:tm-central", "-q", "--csv", "--", text, "37.5")
    row = next(csv.DictReader(io.StringIO(command.stdout.decode())))
    texts = kcoord.Transformer("wgs84:geo", "bessel:tm-central").transform_texts(kcoord.parse_dms(text), 37.5)
    assert texts == {name: row[name] for name in texts}


@pytest.mark.parametrize(
    "text, axis, error, message",
    [
        ("38X", "lat", ValueError, r'^lat: "38X" is not a number$'),
        ("38N", "lon", ValueError, r'^lon: "38N" is not a number$'),
        ("127°61'", None, ValueError, r'^"127°61\'" is not a number$'),
        ("", "lon", ValueError, r"^lon: empty$"),
        ("1e999", None, ValueError, r'^"1e999" is too large$'),
        ("38N", "north", ValueError, r'^axis takes "lon", "lat" or None, not "north"$'),
        (38, None, TypeError, r"^text is an angle written as a text, not 38$"),
    ],
    ids=["no number", "the other axis' letter", "61 minutes", "empty", "too large", "bad axis", "a number"],
)
def test_parse_dms_says_what_is_wrong(text, axis, error, message):
    with pytest.raises(error, match=message):
        kcoord.parse_dms(text, axis)


@pytest.mark.parametrize("degrees", [127.0028902778, -0.246, -126.99736111111112, 37.999999999999986], ids=repr)
def test_the_text_of_to_dms_reads_back_to_its_angle(degrees):
    dms = kcoord.to_dms(degrees)
    assert abs(kcoord.parse_dms(dms.text) - degrees) <= 0.000005 / 3600
    assert math.isclose((dms.degrees + dms.minutes / 60) + dms.seconds / 3600, degrees, abs_tol=1e-12)
