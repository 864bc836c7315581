"""Threads: jobs give what one thread gives, calls at once give what calls one after another give, and
the GIL is free while points and files are converted."""
import threading

import numpy as np
import pytest

from oracles import kcoord

PAIRS = [("bessel:tm-central", "wgs84:utm52"), ("epsg:5174", "epsg:5186"), ("wgs84:geo", "bessel:katec")]


def points(source, count=100_000):
    """Points of `source` over South Korea and now and then one that fails."""
    rng = np.random.default_rng(11)
    if source.endswith(":geo"):
        x, y = rng.uniform(124.5, 131.0, count), rng.uniform(33.0, 38.7, count)
    else:
        x, y = rng.uniform(120_000.0, 290_000.0, count), rng.uniform(50_000.0, 560_000.0, count)
    x[::9973] = np.nan
    return x, y, rng.uniform(-20.0, 900.0, count)


def converted(transformer, given, **options):
    numbers = transformer.transform(*given, errors="nan", **options)
    texts = transformer.transform_texts(*given, **options)
    return [number.tobytes() for number in numbers], {name: column.tobytes() for name, column in texts.items()}


@pytest.mark.parametrize("pair", PAIRS, ids="->".join)
@pytest.mark.parametrize("jobs", [2, 5])
def test_jobs_give_what_one_thread_gives(pair, jobs):
    transformer = kcoord.Transformer(*pair)
    given = points(pair[0])
    assert converted(transformer, given, jobs=jobs) == converted(transformer, given)


@pytest.mark.parametrize("pair", PAIRS, ids="->".join)
def test_threads_converting_at_once_give_what_one_after_another_give(pair):
    transformer = kcoord.Transformer(*pair)
    given = [points(pair[0], 50_000 + 1000 * i) for i in range(4)]
    alone = [converted(transformer, one) for one in given]
    together = [None] * len(given)

    def convert(i):
        together[i] = converted(transformer, given[i], jobs=1 + i % 2)

    threads = [threading.Thread(target=convert, args=(i,)) for i in range(len(given))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert together == alone


def steps_while(work):
    """How many steps a Python loop on this thread makes while `work` runs on another."""
    started = threading.Event()

    def run():
        started.set()
        work()

    thread = threading.Thread(target=run)
    thread.start()
    started.wait()
    steps = 0
    while thread.is_alive():
        steps += 1
    thread.join()
    return steps


def test_the_gil_is_free_while_points_are_converted():
    transformer = kcoord.Transformer("bessel:tm-central", "wgs84:utm52")
    given = points("bessel:tm-central", 1_000_000)
    # Holding the GIL, the conversion would leave the loop a few steps before it begins.
    assert steps_while(lambda: transformer.transform(*given, errors="nan")) > 100_000


def test_the_gil_is_free_while_a_file_is_converted(tmp_path):
    rows = "".join(f"P{i},{150000 + i % 100000}.5,{300000 + i % 250000}.25\n" for i in range(300_000))
    (tmp_path / "points.csv").write_text("id,x,y\n" + rows)
    assert steps_while(lambda: kcoord.convert_csv(tmp_path / "points.csv", tmp_path / "out.csv", "bessel:tm-central",
                                                  "wgs84:utm52", jobs=1)) > 100_000
