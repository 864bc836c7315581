"""The texts of transform_texts are the command line's columns, byte for byte."""
import warnings

import numpy as np
import pytest

from oracles import ALL_PAIRS, corpus, command_rows, kcoord, pair_id

COLUMNS = ["x", "y", "z", "lon", "lat", "lon_d", "lon_m", "lon_s", "lat_d", "lat_m", "lat_s", "error"]


def quietly(function, *arguments, **options):
    """`function` without the warnings about points far away, which the corpus has on purpose."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kcoord.ConversionWarning)
        return function(*arguments, **options)


def first_difference(got, expected):
    for i, (a, b) in enumerate(zip(got, expected)):
        if a != b:
            return f"point {i}: {a!r}, the command wrote {b!r}"
    return f"{len(got)} texts, the command wrote {len(expected)}"


@pytest.mark.parametrize("pair", ALL_PAIRS, ids=pair_id)
def test_every_column_is_the_commands(pair):
    source, target = pair
    points = corpus(source)
    rows = command_rows(source, target, points)
    x, y, z = (np.array(values) for values in zip(*points))
    texts = quietly(kcoord.Transformer(source, target).transform_texts, x, y, z)
    assert list(texts) == COLUMNS
    for column in COLUMNS:
        expected = [row[column] for row in rows]
        assert list(texts[column]) == expected, f"{column}: {first_difference(list(texts[column]), expected)}"


def test_a_negative_value_that_rounds_to_zero_has_no_sign_as_python_would_write():
    transformer = kcoord.Transformer("bessel:tm-central", "bessel:tm-central")
    z = transformer.transform(198056.4417, 451935.2860, -0.00004)[2]
    assert z < 0 and f"{z:.4f}" == "-0.0000"
    assert transformer.transform_texts(198056.4417, 451935.2860, -0.00004)["z"] == "0.0000"


def test_texts_keep_the_shape_of_the_broadcast_points_and_scalars_give_strs():
    transformer = kcoord.Transformer("bessel:tm-central", "wgs84:geo")
    x = np.array([[198056.4417], [199420.1903]])
    texts = transformer.transform_texts(x, [451935.2860, 436040.7730, 440000.0], 38.21)
    one = transformer.transform_texts(199420.1903, 436040.7730, 38.21)
    assert all(column.shape == (2, 3) for column in texts.values())
    assert all(type(text) is str for text in one.values())
    assert {name: column[1, 1] for name, column in texts.items()} == one
    assert one["x"] == "" and one["y"] == ""


@pytest.mark.parametrize(
    "coordinate, value, error",
    [
        (0, np.nan, "x: not a finite number"),
        (1, np.inf, "y: not a finite number"),
        (2, -np.inf, "z: not a finite number"),
    ],
    ids=["nan x", "infinite y", "infinite z"],
)
def test_a_point_that_is_not_finite_has_its_reason_in_the_error_column(coordinate, value, error):
    points = np.array([[198056.4417, 198056.4417], [451935.2860, 451935.2860], [0.0, 0.0]])
    points[coordinate, 0] = value
    texts = kcoord.Transformer("bessel:tm-central", "wgs84:utm52").transform_texts(*points)
    assert list(texts["error"]) == [error, ""]
    assert all(texts[column][0] == "" for column in COLUMNS[:-1])
    assert texts["x"][1] == "321499.9567"


def test_texts_of_no_points():
    texts = kcoord.Transformer("bessel:geo", "wgs84:geo").transform_texts(np.empty(0), np.empty(0))
    assert all(column.shape == (0,) for column in texts.values())
