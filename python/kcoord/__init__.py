"""Coordinates of the Korean survey grids, converted as the kcoord calculator converts them.

The numbers are the doubles the kcoord command line and window show, bit
for bit, and the texts are its columns to the last decimal::

    >>> import kcoord
    >>> utm = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    >>> x, y, z = utm.transform(198056.4417, 451935.2860, 38.21)
    >>> round(x, 4), round(y, 4), round(z, 4)
    (321499.9577, 4159993.5381, 93.4577)
    >>> utm.transform_texts(198056.4417, 451935.2860, 38.21)["lat_s"]
    '10.89675'

Systems are named as the command line names them: the calculator's own
ELLIPSOID:SYSTEM (ellipsoid bessel or wgs84; system geo, tm-west,
tm-central, tm-east, katec, utm52 or utm51) and epsg:CODE for a geographic
or projected CRS of PROJ's database (systems() lists the Korean ones).
x is always the easting or the longitude, y the northing or the latitude,
whatever axis order a CRS declares; metres and decimal degrees east and
north of Greenwich.

Transformer converts points (numbers or numpy arrays); convert_csv converts
CSV files as the command line does; to_dms and parse_dms split and read
angles as the calculator does.
"""

from __future__ import annotations

import numbers
import os
import warnings
from typing import NamedTuple, Optional, Union, overload

import numpy as np
import numpy.typing as npt

from . import _kcoord
from ._kcoord import InputError, OutputError

__version__: str = _kcoord.__version__

__all__ = [
    "ConversionError",
    "ConversionWarning",
    "CsvSummary",
    "Dms",
    "InputError",
    "OutputError",
    "Transformer",
    "convert_csv",
    "parse_dms",
    "systems",
    "to_dms",
]

# The command line's limit of --jobs.
_MAX_JOBS = 1024

# What numpy's kinds of data are, for a message on coordinates that are not
# real numbers.
_KIND_NAMES = {
    "b": "booleans",
    "c": "complex numbers",
    "O": "Python objects",
    "U": "texts",
    "S": "bytes",
    "M": "dates",
    "m": "time spans",
    "V": "records",
}


class ConversionError(ValueError):
    """A point that could not be converted, raised by transform(..., errors="raise").

    Attributes:
        index: the point's index in the broadcast input: an int for one
            axis, a tuple for more, () for scalars; the first point that failed.
        reason: why, as the command line's error column says it, e.g.
            "x: not a finite number" or
            "no position on the earth: latitude 95.0000000000° is beyond ±90°".
        failed: how many points of the call failed.
    """

    def __init__(self, index: Union[int, tuple], reason: str, failed: int) -> None:
        where = "" if index == () else f"point {index}: "
        more = f" ({failed} points failed)" if failed > 1 else ""
        super().__init__(f"{where}{reason}{more}")
        self.index = index
        self.reason = reason
        self.failed = failed


class ConversionWarning(UserWarning):
    """Points converted with a remark the command line prints as well: they lie
    outside the area the conversion is made for, or the engine said something
    about them (a latitude that did not settle), or PROJ knows only a ballpark
    operation between the two systems."""


class Dms(NamedTuple):
    """An angle split into degrees, minutes and seconds as kcoord shows it.

    The degrees are whole and rounded down (-0.246 is -1° 45' 14.40000"), so
    that degrees + minutes / 60 + seconds / 3600 is the angle; seconds that
    would show as 60.00000 are carried. The texts are those of the lon_d,
    lon_m and lon_s columns; `text` is the angle as a single point's line
    shows it, a sign and the parts of the absolute angle (-0° 14' 45.60000"),
    which parse_dms reads back.
    """

    degrees: int
    minutes: int
    seconds: float
    degrees_text: str
    minutes_text: str
    seconds_text: str
    text: str


class CsvSummary(NamedTuple):
    """What convert_csv did.

    rows: the rows after the header; failed_rows: those with a reason in
    their error column; warnings, messages and notes: the lines the command
    line prints as "kcoord: warning: ...", "kcoord: line N: ..." (the
    engine's) and "kcoord: note: ...", without "kcoord: ".
    """

    rows: int
    failed_rows: int
    warnings: list[str]
    messages: list[str]
    notes: list[str]


def _coordinates(name: str, values: npt.ArrayLike) -> np.ndarray:
    """`values` as float64, copied only when their type is another."""
    if isinstance(values, (str, bytes)):
        raise TypeError(f"{name} is the text {values!r}, not a number (parse_dms reads angles written as texts)")
    try:
        array = np.asarray(values)
    except ValueError as error:
        raise ValueError(f"{name}: {error}") from None
    if array.dtype.kind not in "iuf":
        what = _KIND_NAMES.get(array.dtype.kind, str(array.dtype))
        raise TypeError(f"{name} holds {what} ({array.dtype}), not real numbers")
    return array.astype(np.float64, copy=False)


def _points(x: npt.ArrayLike, y: npt.ArrayLike, z: Optional[npt.ArrayLike]) -> list[np.ndarray]:
    """x, y and z (0 when None) as float64 arrays broadcast to one shape."""
    named = [("x", x), ("y", y)] + ([] if z is None else [("z", z)])
    arrays = [_coordinates(name, values) for name, values in named]
    no_heights = [np.zeros(())] if z is None else []
    try:
        return np.broadcast_arrays(*arrays, *no_heights)
    except ValueError:
        names = ", ".join(name for name, _ in named[:-1]) + " and " + named[-1][0]
        shapes = ", ".join(str(array.shape) for array in arrays)
        raise ValueError(f"{names} cannot be broadcast together: shapes {shapes}") from None


def _jobs(jobs: Optional[int], default: int) -> int:
    if jobs is None:
        return default
    if isinstance(jobs, bool) or not isinstance(jobs, numbers.Integral):
        raise TypeError(f"jobs is a number of threads or None, not {jobs!r}")
    if not 1 <= jobs <= _MAX_JOBS:
        raise ValueError(f"jobs takes 1 to {_MAX_JOBS} threads, not {jobs}")
    return int(jobs)


def _point_index(flat: int, shape: tuple) -> Union[int, tuple]:
    """The index of the point at `flat` in the C order of `shape`."""
    if len(shape) == 0:
        return ()
    if len(shape) == 1:
        return flat
    return tuple(int(i) for i in np.unravel_index(flat, shape))


class Transformer:
    """A conversion between two systems, named as the kcoord command line names them.

        Transformer("bessel:tm-central", "wgs84:utm52")
        Transformer("epsg:5174", "epsg:5186")

    Systems: the calculator's ELLIPSOID:SYSTEM (ellipsoid bessel or wgs84;
    system geo, tm-west, tm-central, tm-east, katec, utm52 or utm51) and
    epsg:CODE, any geographic or projected CRS of PROJ's database
    (kcoord.systems() lists them with the Korean CRSs). Between calculator
    systems the calculator's own conversion runs, its three-parameter
    Molodensky shift between the ellipsoids; with an EPSG CRS on either side
    PROJ's operation for the Republic of Korea runs, as `kcoord --explain`
    tells (explain()).

    Axes and units: x is always the easting (a grid system) or the
    longitude (a geographic one), y the northing or the latitude, whatever
    axis order a CRS declares, in and out; eastings, northings and heights
    in metres, longitudes and latitudes in decimal degrees east and north of
    Greenwich, whatever unit and prime meridian a CRS counts in.

    Errors: a name that is no system, an EPSG code PROJ's database does not
    hold, or two CRSs PROJ cannot convert between raise ValueError with the
    command line's message. PROJ's warning that it knows only a ballpark
    operation is a ConversionWarning; the notes of the calculator's grids on
    WGS84 that are not the official belts are in `notes`.

    A transformer may be used by several threads at once: each call converts
    with a converter of its own.
    """

    def __init__(self, source: str, target: str) -> None:
        for name, value in (("source", source), ("target", target)):
            if not isinstance(value, str):
                raise TypeError(f"{name} is a system's name such as 'bessel:tm-central', not {value!r}")
        self._conversion = _kcoord.Transformer(source, target)
        self._names = (source, target)
        for warning in self._conversion.warnings:
            warnings.warn(warning, ConversionWarning, stacklevel=2)

    def __repr__(self) -> str:
        return f"kcoord.Transformer({self._names[0]!r}, {self._names[1]!r})"

    def __reduce__(self):
        return (Transformer, self._names)

    @property
    def source(self) -> str:
        """The input system as kcoord names it: "bessel:tm-central", "EPSG:5186"."""
        return self._conversion.source

    @property
    def target(self) -> str:
        """The output system as kcoord names it."""
        return self._conversion.target

    @property
    def input_geographic(self) -> bool:
        """Whether x and y in are longitude and latitude (else easting and northing)."""
        return self._conversion.input_geographic

    @property
    def output_geographic(self) -> bool:
        """Whether x and y out are longitude and latitude (else easting and northing)."""
        return self._conversion.output_geographic

    @property
    def notes(self) -> list[str]:
        """The notes the command line prints for these systems ("kcoord: note: ...")."""
        return self._conversion.notes

    @property
    def warnings(self) -> list[str]:
        """The warnings the command line prints for these systems ("kcoord: warning: ...")."""
        return self._conversion.warnings

    def explain(self) -> str:
        """The steps of the conversion in words, as `kcoord --explain` prints them."""
        return self._conversion.explanation

    @overload
    def transform(self, x: float, y: float, z: None = None, *, errors: str = "raise",
                  jobs: Optional[int] = None) -> tuple[float, float]: ...
    @overload
    def transform(self, x: float, y: float, z: float, *, errors: str = "raise",
                  jobs: Optional[int] = None) -> tuple[float, float, float]: ...
    @overload
    def transform(self, x: npt.ArrayLike, y: npt.ArrayLike, z: None = None, *, errors: str = "raise",
                  jobs: Optional[int] = None) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
    @overload
    def transform(self, x: npt.ArrayLike, y: npt.ArrayLike, z: npt.ArrayLike, *, errors: str = "raise",
                  jobs: Optional[int] = None) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64],
                                                       npt.NDArray[np.float64]]: ...

    def transform(self, x, y, z=None, *, errors="raise", jobs=None):
        """Converts points: returns (x, y), or (x, y, z) when heights are given.

        x, y, z: numbers, sequences or numpy arrays of any real dtype (ints
        and floats; converted to float64), broadcast together as numpy does;
        z None is a height of 0 and no height out. The results are float64
        arrays of the broadcast shape, or floats when every input is a
        scalar: the doubles the command line formats, bit for bit (round
        them as transform_texts does, not with Python's formatting, which
        writes -0.0000 where kcoord writes 0.0000).

        errors: "raise" raises ConversionError for the first point that
        fails (an input that is not finite, an arithmetic fault, PROJ's
        reason, a result that is no position on the earth); "nan" gives NaN
        for the coordinates of each failed point and never raises for them.

        jobs: threads that share the points (each converts with a converter
        of its own); None converts on the calling thread. The GIL is
        released while the points are converted.

        Points outside the area the conversion is made for, and points the
        engine says something about, are converted and named in a
        ConversionWarning, as the command line's warnings name rows.
        TypeError: coordinates that are not real numbers (texts, booleans,
        objects); ValueError: shapes that do not broadcast, a bad `errors`
        or `jobs`.
        """
        if errors not in ("raise", "nan"):
            raise ValueError(f'errors takes "raise" or "nan", not {errors!r}')
        points = _points(x, y, z)
        xs, ys, zs, report = self._conversion.transform(*points, _jobs(jobs, 1))
        if report.failed and errors == "raise":
            raise ConversionError(_point_index(report.first_failed, xs.shape), report.first_failure, report.failed)
        self._warn(report, xs.shape)
        results = (xs, ys) if z is None else (xs, ys, zs)
        if xs.shape == ():
            return tuple(float(result) for result in results)
        return results

    def transform_texts(self, x: npt.ArrayLike, y: npt.ArrayLike, z: Optional[npt.ArrayLike] = None, *,
                        jobs: Optional[int] = None) -> dict[str, Union[npt.NDArray[np.str_], str]]:
        """Converts points into the texts of the command line's output columns.

        Returns a dict of numpy string arrays of the broadcast shape (strs
        when every input is a scalar) by column: "x", "y" (empty for a
        geographic output), "z" (with 4 decimals, as x and y), "lon", "lat"
        (10 decimals), "lon_d", "lon_m", "lon_s", "lat_d", "lat_m", "lat_s"
        (degrees, minutes and seconds with 5 decimals) and "error": exactly
        the cells kcoord writes into a CSV file. A point that fails has empty
        texts and its reason in "error"; none raises. The arguments are
        those of transform(); z None is a height of 0.
        """
        points = _points(x, y, z)
        columns, report = self._conversion.transform_texts(*points, _jobs(jobs, 1))
        shape = points[0].shape
        self._warn(report, shape)
        if shape == ():
            return {name: str(texts[()]) for name, texts in columns.items()}
        return columns

    def _warn(self, report, shape: tuple) -> None:
        count = int(np.prod(shape))

        def named(points: list[int], total: int) -> str:
            names = ", ".join(str(_point_index(flat, shape)) for flat in points)
            return names + (", ..." if total > len(points) else "")

        if report.outside_area:
            which = "" if shape == () else f": point{'s' if report.outside_area > 1 else ''} " + named(
                report.first_outside_area, report.outside_area)
            warnings.warn(f"{report.outside_area} of {count} points lie {self._conversion.outside_area}{which}",
                          ConversionWarning, stacklevel=3)
        if report.messages:
            said = "; ".join(f"point {_point_index(flat, shape)}: {text}" for flat, text in report.first_messages)
            more = "; ..." if report.messages > len(report.first_messages) else ""
            warnings.warn(f"{said}{more}", ConversionWarning, stacklevel=3)


def convert_csv(source_file: Union[str, os.PathLike], target_file: Union[str, os.PathLike], source: str, target: str,
                *, delimiter: str = ",", encoding: Optional[str] = None, decimal_comma: bool = False,
                empty_as_zero: bool = False, keep_input: bool = False, columns: Optional[dict[str, str]] = None,
                jobs: Optional[int] = None) -> CsvSummary:
    """Converts a CSV file of points as `kcoord --from SOURCE --to TARGET SOURCE_FILE -o TARGET_FILE` does.

    The target file gets the same bytes kcoord writes: the input's columns
    copied through, then x, y, z, lon, lat, lon_d ... lat_s and error (see
    `kcoord --help` for how columns are found and cells read); it replaces
    the file at once when the run succeeds, and nothing is left when it
    fails. "-" is standard input or output, as for kcoord.

    Options, as the command line's: delimiter "," ";" or "tab";
    encoding "utf-8", "utf-16", "cp949" or "euc-kr", or None for what the
    file tells, as kcoord without --encoding (UTF-16 by its byte order mark,
    CP949 by a header that is not UTF-8 but is CP949); decimal_comma (output numbers
    with a decimal comma, with the delimiter ";" or "tab"); empty_as_zero
    (every empty cell 0, as the window does); keep_input (copy the columns
    read as in_x, in_y, ...); columns: header names by the column they
    stand for, {"x": "Easting", "y": "Northing"} as --x Easting --y Northing
    (x is always the easting); jobs: converting threads, None for the CPUs
    the process may run on. The GIL is released during the run; Ctrl-C ends
    it with KeyboardInterrupt.

    Returns a CsvSummary (rows, failed rows, the warnings and messages the
    command line would print). Raises ValueError for a bad system name or
    option, InputError when the input cannot be read or used (a missing
    file, a header without the coordinate columns) and OutputError when the
    output cannot be written, with the command line's messages.
    """
    names = []
    for usual, header in (columns or {}).items():
        if not isinstance(usual, str) or not isinstance(header, str):
            raise TypeError(f"columns maps column names to header names, both texts, not {usual!r}: {header!r}")
        names.append((usual, header))
    for name, value in (("delimiter", delimiter), ("encoding", encoding or ""), ("source", source), ("target", target)):
        if not isinstance(value, str):
            raise TypeError(f"{name} is a text, not {value!r}")
    summary = _kcoord.convert_csv(os.fsencode(source_file), os.fsencode(target_file), source, target, delimiter,
                                  encoding or "", bool(decimal_comma), bool(empty_as_zero), bool(keep_input), names,
                                  _jobs(jobs, 0))
    return CsvSummary(summary.rows, summary.failed_rows, summary.warnings, summary.messages, summary.notes)


def systems() -> dict[str, str]:
    """The systems kcoord names, with what they are, as `kcoord --list` names them.

    The 14 calculator systems ELLIPSOID:SYSTEM ("bessel:tm-central": "Bessel
    1841, Transverse Mercator, central belt"), then the official Korean CRSs
    of PROJ's database ("epsg:5186": "Korea 2000 / Central Belt 2010"), which
    are missing when PROJ cannot be loaded. Any other epsg:CODE of PROJ's
    database works as well.
    """
    return _kcoord.systems()


def to_dms(degrees: float) -> Dms:
    """Splits decimal degrees into degrees, minutes and seconds as kcoord shows them (see Dms).

        >>> kcoord.to_dms(-0.246)  # doctest: +NORMALIZE_WHITESPACE
        Dms(degrees=-1, minutes=45, seconds=14.4..., degrees_text='-1', minutes_text='45',
            seconds_text='14.40000', text='-0° 14\\' 45.60000"')

    ValueError for an infinity or a NaN.
    """
    if isinstance(degrees, bool) or not isinstance(degrees, numbers.Real):
        raise TypeError(f"degrees is a number, not {degrees!r}")
    split = _kcoord.split_degrees(float(degrees))
    return Dms(int(split.degrees), split.minutes, split.seconds, split.degrees_text, split.minutes_text,
               split.seconds_text, split.text)


def parse_dms(text: str, axis: Optional[str] = None) -> float:
    """The decimal degrees of an angle written as kcoord reads a lon or lat cell.

    A plain number ("127.5", "-33.5"), or degrees, minutes and seconds in one
    text: 127°00'10.405"E, 127d00'10.405", 127:00:10.405 or 127 00 10.405,
    with a sign or a hemisphere letter (N or S for a latitude, E or W for a
    longitude); a minus sign, S or W negates the whole angle, as cs2cs reads
    it. The parts are summed as the conversion sums the window's boxes, so
    the result is the double a conversion starts from. axis "lon" or "lat"
    allows only that axis' letters; None allows both.

        >>> kcoord.parse_dms("127°00'10.405\\"E")
        127.00289027777778

    ValueError, naming the axis when one is given, for a text that is
    neither (`lat: "38X" is not a number`) or empty.
    """
    if not isinstance(text, str):
        raise TypeError(f"text is an angle written as a text, not {text!r}")
    if axis is not None and not isinstance(axis, str):
        raise TypeError(f'axis is "lon", "lat" or None, not {axis!r}')
    return _kcoord.read_degrees(text, axis)
