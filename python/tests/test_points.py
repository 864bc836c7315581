"""transform: the C++ converter's doubles bit for bit, pyproj's on the EPSG path, and what it refuses."""
import datetime
import pickle
import re
import tracemalloc
import warnings

import numpy as np
import pyproj
import pytest
from pyproj.aoi import AreaOfInterest

from oracles import ALL_PAIRS, CALCULATOR_SYSTEMS, corpus, converter_digits, kcoord, pair_id, run_kcoord

# EPSG area 1135, the Republic of Korea, for which kcoord picks PROJ's operation.
KOREA = AreaOfInterest(124.53, 33.14, 131.01, 38.64)
SEOUL = (198056.4417, 451935.2860, 38.21)


def quietly(function, *arguments, **options):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kcoord.ConversionWarning)
        return function(*arguments, **options)


def bits(values):
    return [float(value).hex() for value in values]


@pytest.mark.parametrize("pair", ALL_PAIRS, ids=pair_id)
def test_the_numbers_are_the_converters_bit_for_bit(pair):
    source, target = pair
    points = corpus(source)
    expected = converter_digits(source, target, points)
    transformer = kcoord.Transformer(source, target)
    x, y, z = quietly(transformer.transform, *(np.array(values) for values in zip(*points)), errors="nan")
    for i, outcome in enumerate(expected):
        if isinstance(outcome, str):
            assert np.isnan([x[i], y[i], z[i]]).all(), f"point {i} failed ({outcome}) but gave numbers"
            continue
        easting, northing = outcome[3:] if len(outcome) == 5 else outcome[:2]
        assert bits([x[i], y[i], z[i]]) == bits([easting, northing, outcome[2]]), f"point {i}"
    failures = [(i, outcome) for i, outcome in enumerate(expected) if isinstance(outcome, str)]
    if failures:
        with pytest.raises(kcoord.ConversionError) as raised:
            quietly(transformer.transform, *(np.array(values) for values in zip(*points)))
        assert (raised.value.index, raised.value.reason, raised.value.failed) == (*failures[0], len(failures))


@pytest.mark.parametrize(
    "source, target",
    [("epsg:5174", "epsg:5186"), ("epsg:4326", "epsg:5179"), ("epsg:5179", "epsg:4326"), ("epsg:5186", "epsg:5174")],
    ids=pair_id,
)
def test_the_epsg_path_is_pyprojs_in_the_same_process(source, target):
    rng = np.random.default_rng(5)
    lon, lat, z = rng.uniform(125.0, 129.5, 500), rng.uniform(33.5, 38.5, 500), rng.uniform(-20.0, 900.0, 500)
    to_source = pyproj.Transformer.from_crs("EPSG:4326", source.upper(), always_xy=True)
    x, y = to_source.transform(lon, lat)
    reference = pyproj.Transformer.from_crs(pyproj.CRS(source.upper()).to_3d(), pyproj.CRS(target.upper()).to_3d(),
                                            always_xy=True, area_of_interest=KOREA)
    expected = reference.transform(x, y, z)
    got = kcoord.Transformer(source, target).transform(x, y, z)
    for axis, (a, b) in enumerate(zip(got, expected)):
        assert bits(a) == bits(b), f"axis {axis}"


def test_scalars_give_floats_and_no_height_two_of_them():
    transformer = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    with_height = transformer.transform(*SEOUL)
    without = transformer.transform(SEOUL[0], SEOUL[1])
    assert all(type(value) is float for value in with_height + without)
    assert len(without) == 2
    assert without == transformer.transform(SEOUL[0], SEOUL[1], 0.0)[:2]
    assert bits(with_height) == bits(converter_digits("bessel:tm-central", "wgs84:utm52", [SEOUL])[0][3:] +
                                     converter_digits("bessel:tm-central", "wgs84:utm52", [SEOUL])[0][2:3])


def test_a_geographic_output_gives_longitude_and_latitude():
    lon, lat, z = kcoord.Transformer("bessel:tm-central", "wgs84:geo").transform(*SEOUL)
    assert (round(lon, 10), round(lat, 10), round(z, 4)) == (126.9787704036, 37.5696935408, 93.4577)


@pytest.mark.parametrize(
    "dtype", ["int32", "int64", "uint32", "float16", "float32", ">f8", "longdouble"],
)
def test_every_real_dtype_converts_as_its_values_in_float64(dtype):
    x = np.array([127, 128, 126], dtype=dtype)
    y = np.array([38, 37, 36], dtype=dtype)
    transformer = kcoord.Transformer("bessel:geo", "wgs84:utm52")
    got = transformer.transform(x, y, np.array([38, 0, 12], dtype=dtype))
    expected = transformer.transform(x.astype(float), y.astype(float), np.array([38.0, 0.0, 12.0]))
    assert [bits(a) for a in got] == [bits(b) for b in expected]
    assert all(a.dtype == np.float64 for a in got)


def test_lists_views_and_fortran_arrays_are_read_where_they_lie():
    transformer = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    grid = np.array([[198056.4417, 451935.2860], [199420.1903, 436040.7730], [200000.0, 500000.0]] * 4)
    expected = transformer.transform(grid[:, 0].copy(), grid[:, 1].copy())
    fortran = np.asfortranarray(grid)
    assert [bits(a) for a in transformer.transform(fortran[:, 0], fortran[:, 1])] == [bits(b) for b in expected]
    assert [bits(a) for a in transformer.transform(list(grid[:, 0]), list(grid[:, 1]))] == [bits(b) for b in expected]
    assert [bits(a) for a in transformer.transform(grid[::2, 0], grid[::2, 1])] == [bits(b[::2]) for b in expected]
    backwards = transformer.transform(grid[::-1, 0], grid[::-1, 1])
    assert [bits(a) for a in backwards] == [bits(b[::-1]) for b in expected]


def test_points_broadcast_as_numpy_broadcasts_them():
    transformer = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    x = np.array([190000.0, 200000.0, 210000.0]).reshape(3, 1)
    y = np.array([440000.0, 450000.0, 460000.0, 470000.0])
    xs, ys, zs = transformer.transform(x, y, 12.5)
    assert xs.shape == ys.shape == zs.shape == (3, 4)
    for i in range(3):
        for j in range(4):
            assert bits([xs[i, j], ys[i, j], zs[i, j]]) == bits(transformer.transform(x[i, 0], y[j], 12.5))


@pytest.mark.parametrize(
    "x, error, message",
    [
        ("198056.4417", TypeError, r"x is the text '198056.4417', not a number"),
        (["198056.4417", "199420.1903"], TypeError, r"x holds texts \(<U11\), not real numbers"),
        ([True, False], TypeError, r"x holds booleans \(bool\), not real numbers"),
        ([1 + 2j, 3j], TypeError, r"x holds complex numbers"),
        ([198056.4417, None], TypeError, r"x holds Python objects \(object\)"),
        (np.array([datetime.datetime(2024, 1, 1)], dtype="datetime64[s]"), TypeError, r"x holds dates"),
        ([[198056.4417], [1.0, 2.0]], ValueError, r"^x: .*inhomogeneous"),
        ([198056.4417, 199420.1903, 200000.0], ValueError,
         r"x and y cannot be broadcast together: shapes \(3,\), \(2,\)"),
    ],
    ids=["a text", "texts", "booleans", "complex", "None", "dates", "ragged", "shapes"],
)
def test_coordinates_that_are_not_real_numbers_of_one_shape_are_refused(x, error, message):
    with pytest.raises(error, match=message):
        kcoord.Transformer("bessel:tm-central", "wgs84:utm52").transform(x, [451935.2860, 436040.7730])


def test_mismatched_heights_are_named_with_their_shape():
    with pytest.raises(ValueError, match=r"x, y and z cannot be broadcast together: shapes \(2,\), \(2,\), \(3,\)"):
        kcoord.Transformer("bessel:tm-central", "wgs84:utm52").transform([1.0, 2.0], [1.0, 2.0], [0.0, 0.0, 0.0])


@pytest.mark.parametrize(
    "point, index, reason, message",
    [
        ((np.nan, 451935.2860), (), "x: not a finite number", "x: not a finite number"),
        (([198056.4417, np.inf], 451935.2860), 1, "x: not a finite number", "point 1: x: not a finite number"),
        (([[198056.4417, 198056.4417], [198056.4417, 198056.4417]], [[451935.2860, np.nan], [-np.inf, 0.0]]), (0, 1),
         "y: not a finite number", "point (0, 1): y: not a finite number (2 points failed)"),
    ],
    ids=["a scalar", "an array", "a matrix"],
)
def test_the_first_failed_point_is_raised_with_its_index_and_reason(point, index, reason, message):
    transformer = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    with pytest.raises(kcoord.ConversionError) as raised:
        transformer.transform(*point)
    assert (raised.value.index, raised.value.reason, str(raised.value)) == (index, reason, message)
    assert isinstance(raised.value, ValueError)


def test_failed_points_are_nan_and_the_others_converted_with_errors_nan():
    transformer = kcoord.Transformer("wgs84:geo", "bessel:tm-central")
    x, y = transformer.transform([127.0, np.nan, 127.5, 127.0], [38.0, 37.0, 95.0, -np.inf], errors="nan")
    assert np.isnan(x[1:]).all() and np.isnan(y[1:]).all()
    assert bits([x[0], y[0]]) == bits(transformer.transform(127.0, 38.0))


def test_the_reason_of_a_point_that_is_no_position_is_the_commands():
    with pytest.raises(kcoord.ConversionError) as raised:
        kcoord.Transformer("wgs84:geo", "bessel:tm-central").transform(127.5, 95.0)
    command = run_kcoord("-q", "--from", "wgs84:geo", "--to", "bessel:tm-central", "127.5", "95")
    assert raised.value.reason.startswith("no position on the earth: latitude 95.00")
    assert command.stderr.decode() == f"kcoord: {raised.value.reason}\n"


@pytest.mark.parametrize(
    "options, error, message",
    [
        ({"errors": "ignore"}, ValueError, r'errors takes "raise" or "nan", not \'ignore\''),
        ({"jobs": 0}, ValueError, r"jobs takes 1 to 1024 threads, not 0"),
        ({"jobs": 1025}, ValueError, r"jobs takes 1 to 1024 threads, not 1025"),
        ({"jobs": 2.0}, TypeError, r"jobs is a number of threads or None, not 2.0"),
        ({"jobs": True}, TypeError, r"jobs is a number of threads or None, not True"),
    ],
    ids=["errors", "no jobs", "too many jobs", "a float of jobs", "a bool of jobs"],
)
def test_bad_options_are_refused(options, error, message):
    with pytest.raises(error, match=message):
        kcoord.Transformer("bessel:tm-central", "wgs84:utm52").transform(*SEOUL, **options)


@pytest.mark.parametrize("name", ["wgs84", "bessel:tm-middle", "epsg:99999", "epsg:5186x"], ids=str)
def test_a_name_that_is_no_system_gives_the_commands_message(name):
    command = run_kcoord("--from", name, "--to", "wgs84:geo", "127", "38")
    message = command.stderr.decode().strip().removeprefix("kcoord: ").replace(' for --from', '')
    with pytest.raises(ValueError) as raised:
        kcoord.Transformer(name, "wgs84:geo")
    assert str(raised.value) == message


def test_names_that_are_not_texts_are_refused():
    with pytest.raises(TypeError, match=r"source is a system's name such as 'bessel:tm-central', not 5186"):
        kcoord.Transformer(5186, "wgs84:geo")


@pytest.mark.parametrize(
    "source, target, names, geographic",
    [
        ("wgs84:tm-central", "epsg:5186", ("wgs84:tm-central", "EPSG:5186"), (False, False)),
        ("bessel:tm-central", "wgs84:geo", ("bessel:tm-central", "wgs84:geo"), (False, True)),
        ("epsg:4162", "epsg:4019", ("EPSG:4162", "EPSG:4019"), (True, True)),
    ],
    ids=["notes", "the calculator alone", "a ballpark operation"],
)
def test_what_the_transformer_tells_is_what_the_command_prints(source, target, names, geographic):
    explained = run_kcoord("--from", source, "--to", target, "--explain")
    printed = explained.stderr.decode().splitlines()
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        transformer = kcoord.Transformer(source, target)
    assert transformer.explain() == explained.stdout.decode()
    assert transformer.notes == [line.removeprefix("kcoord: note: ") for line in printed if "note: " in line]
    assert transformer.warnings == [line.removeprefix("kcoord: warning: ") for line in printed if "warning: " in line]
    assert [str(warning.message) for warning in warned] == transformer.warnings
    assert all(warning.category is kcoord.ConversionWarning for warning in warned)
    assert (transformer.source, transformer.target) == names
    assert (transformer.input_geographic, transformer.output_geographic) == geographic
    assert repr(transformer) == f"kcoord.Transformer({source!r}, {target!r})"
    point = (127.0, 37.5) if geographic[0] else SEOUL[:2]
    copy = quietly(pickle.loads, pickle.dumps(transformer))
    assert bits(copy.transform(*point)) == bits(transformer.transform(*point))


def test_the_systems_are_those_the_list_names():
    listed = run_kcoord("--list").stdout.decode()
    systems = kcoord.systems()
    assert list(systems)[:14] == CALCULATOR_SYSTEMS
    assert systems["bessel:tm-central"] == "Bessel 1841, Transverse Mercator, central belt"
    official = list(systems.items())[14:]
    assert ("epsg:5186", "Korea 2000 / Central Belt 2010") in official
    for name, description in official:
        assert re.search(rf"^  {re.escape(name)} +{re.escape(description)}$", listed, re.M), name
        assert kcoord.Transformer(name, "wgs84:geo").target == "wgs84:geo"


def test_points_far_away_and_the_engines_messages_are_warned_of():
    transformer = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    with pytest.warns(kcoord.ConversionWarning, match=r"^2 of 3 points lie far outside South Korea and its seas "
                                                      r"\(122°E to 133°E, 31°N to 40°N\), converted all the same: "
                                                      r"points 0, 2$"):
        transformer.transform([900000.0, 198056.4417, 1000000.0], [500000.0, 451935.2860, 500000.0])
    with pytest.warns(kcoord.ConversionWarning, match=r"^point 1: Latitude failed to converge$"):
        transformer.transform([198056.4417, 200000.0], [451935.2860, -12036942424457.387], errors="nan")


def test_no_input_is_copied_beyond_what_its_dtype_needs():
    transformer = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    count = 200_000
    x = np.linspace(150000.0, 250000.0, count)
    y = np.linspace(300000.0, 500000.0, count)
    outputs = 3 * count * 8
    for given_x, copies in ((x, 0), (x.astype(np.float32), 1), (x[::-1], 0)):
        transformer.transform(given_x, y, 12.0)
        tracemalloc.start()
        results = transformer.transform(given_x, y, 12.0)
        peak = tracemalloc.get_traced_memory()[1]
        tracemalloc.stop()
        del results
        assert peak < outputs + copies * count * 8 + 65536, f"{given_x.dtype}: {peak} bytes"
