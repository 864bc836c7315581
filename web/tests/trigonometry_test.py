#!/usr/bin/python3
"""The page's sin, cos and tan (web/src/trigonometry.cpp) are correctly
rounded: each result of the module's build (trigonometry_check.js, under
node) is the double nearest to the exact value, computed here in decimal
with 60 digits to spare, on arguments of every range the geodesy meets and
beyond it. Prints how often glibc's (this interpreter's math module) agree.

  trigonometry_test.py --check build-web/tests/trigonometry_check.js [--count N]
"""
import argparse
import math
import random
import struct
import subprocess
import sys
from decimal import Decimal, getcontext

getcontext().prec = 420


def pi():
    """pi to the context's precision, by Machin's formula."""
    def arctan_inverse(n):
        total, term, k, n2 = Decimal(0), Decimal(1) / n, 1, Decimal(n) ** 2
        while term != 0:
            total += term / k if k % 4 == 1 else -term / k
            term /= n2
            k += 2
        return total
    return 4 * (4 * arctan_inverse(5) - arctan_inverse(239))


PI = pi()


def sine_and_cosine(x):
    """The exact sine and cosine of the double x (to far more digits than a double has)."""
    r = Decimal(x) % (2 * PI)
    sine, cosine = Decimal(0), Decimal(0)
    term, k = Decimal(1), 0
    limit = Decimal(10) ** -(getcontext().prec - 20)
    while k < 4 or abs(term) > limit:
        if k % 2 == 0:
            cosine += term if k % 4 == 0 else -term
        else:
            sine += term if k % 4 == 1 else -term
        k += 1
        term = term * r / k
    return sine, cosine


# Ranges: the latitudes of Korea in radians and their multiples in the
# footpoint series, longitude differences, tiny angles, whole turns, and
# arguments past the double-double reduction.
RANGES = [(0.55, 0.7), (1.1, 1.4), (2.2, 2.8), (3.3, 4.2), (-0.1, 0.1), (-1e-3, 1e-3), (-1e-9, 1e-9),
          (-10.0, 10.0), (-600.0, 600.0), (1e5, 1e6)]
SPECIAL = [0.0, -0.0, 1e-300, -5e-324, math.pi / 4, math.pi / 2, math.pi, 3 * math.pi / 2, 2 * math.pi, 1e5, 1e22, 1e300,
           0.6769178815323379, float.fromhex("0x1.921fb54442d18p+0"), float.fromhex("0x1.921fb54442d19p+1")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", required=True)
    parser.add_argument("--count", type=int, default=3000)
    args = parser.parse_args()
    rng = random.Random(2024)
    xs = SPECIAL + [rng.uniform(*RANGES[i % len(RANGES)]) for i in range(args.count)]
    request = "".join(struct.pack(">d", x).hex() + "\n" for x in xs)
    run = subprocess.run(["node", "--no-experimental-fetch", args.check], input=request, capture_output=True, text=True,
                         check=True)
    results = run.stdout.split("\n")
    passed = failed = 0
    agreeing = {"sin": 0, "cos": 0, "tan": 0}
    for x, line in zip(xs, results):
        got = [struct.unpack(">d", bytes.fromhex(word))[0] for word in line.split()]
        if x == 0:
            exact = [x, 1.0, x]
        else:
            sine, cosine = sine_and_cosine(x)
            exact = [float(sine), float(cosine), float(sine / cosine)]
        for name, value, expected, glibc in zip(agreeing, got, exact, (math.sin(x), math.cos(x), math.tan(x))):
            same = value == expected and math.copysign(1, value) == math.copysign(1, expected)
            if same:
                passed += 1
            else:
                failed += 1
                print(f"FAILED {name}({x!r}) = {value!r}, correctly rounded {expected!r}")
            agreeing[name] += value == glibc
    print(f"{len(xs)} arguments; glibc gives the same double for " +
          ", ".join(f"{name} {100 * n / len(xs):.2f} %" for name, n in agreeing.items()))
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 and len(results) > len(xs) else 1


if __name__ == "__main__":
    sys.exit(main())
